// libFuzzer entry point: the exiv2 adapter on arbitrary bytes, and the two records read from its
// properties (the photo's equipment and its date line). exiv2 is not instrumented; the sanitizers
// watch the adapter around it. Besides memory errors and undefined behaviour, it aborts when an
// answer breaks what the inspector and the caption rely on: the same answer twice, a pixel size
// that is positive in both sides or absent, texts that are trimmed and non-empty, and a date line
// of the form yyyy-MM-dd under one of the three recorded-date keys.
#include "FuzzRequire.h"
#include "metadata/ExifPropertyReader.h"
#include "metadata/PhotoEquipment.h"
#include "metadata/PhotoFolioDate.h"

#include <QDate>
#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using mirvak::fuzz::require;

namespace {

using namespace mirvak;

void checkText(const std::optional<QString> &text)
{
    if (!text)
        return;
    require(!text->isEmpty() && !text->front().isSpace() && !text->back().isSpace());
}

void checkEquipment(const PhotoEquipment &record)
{
    checkText(record.camera);
    checkText(record.lens);
    checkText(record.captureDate);
    require(record.width.has_value() == record.height.has_value());
    require(!record.width || (*record.width > 0 && *record.height > 0));
}

void checkDate(const std::optional<PhotoFolioDate> &date)
{
    if (!date)
        return;
    require(date->label == QStringLiteral("拍攝日期") || date->label == QStringLiteral("數位化日期") ||
            date->label == QStringLiteral("影像日期"));
    require(QDate::fromString(date->text, QStringLiteral("yyyy-MM-dd")).isValid());
    require(date->text.size() == 10);
}

// Equal, with NaN (a FLOAT or DOUBLE value may hold one) equal to itself.
bool same(const std::optional<double> &a, const std::optional<double> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || *a == *b || (std::isnan(*a) && std::isnan(*b));
}

bool same(const PhotoEquipment &a, const PhotoEquipment &b)
{
    return a.camera == b.camera && a.lens == b.lens && same(a.aperture, b.aperture) &&
           same(a.exposure, b.exposure) && a.iso == b.iso && same(a.focalLength, b.focalLength) &&
           a.captureDate == b.captureDate && a.width == b.width && a.height == b.height &&
           same(a.exposureBias, b.exposureBias);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Qt's image readers complain about every broken header on stderr; nothing here needs it.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    ExifPropertyReader::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<ExifProperties> first = ExifPropertyReader::readBytes(bytes);
    if (!first)
        return 0;
    const PhotoEquipment equipment = PhotoEquipment::fromProperties(*first);
    const std::optional<PhotoFolioDate> date = PhotoFolioDate::fromProperties(*first);
    checkEquipment(equipment);
    checkDate(date);

    const std::optional<ExifProperties> second = ExifPropertyReader::readBytes(bytes);
    require(second.has_value());
    require(same(PhotoEquipment::fromProperties(*second), equipment));
    require(PhotoFolioDate::fromProperties(*second) == date);
    return 0;
}
