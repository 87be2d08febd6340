#include "metadata/ExifPropertyReader.h"

#include "metadata/ExifFileIo.h"
#include "platform/JpegSignature.h"

#include <QBuffer>
#include <QImageReader>

// exiv2 0.27's headers use std::auto_ptr, which warns under C++20; they are system headers here.
#include <exiv2/exiv2.hpp>

#include <exception>
#include <mutex>

namespace mirvak {
namespace {

// The text of an ASCII value: up to its first NUL (the terminator the format requires), as UTF-8.
QString asciiText(const Exiv2::Value &value)
{
    const long size = value.size();
    if (size <= 0)
        return QString();
    std::string bytes(static_cast<size_t>(size), '\0');
    value.copy(reinterpret_cast<Exiv2::byte *>(bytes.data()), Exiv2::invalidByteOrder);
    const size_t end = bytes.find('\0');
    if (end != std::string::npos)
        bytes.resize(end);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// One element of a numeric value in double precision; nothing for a zero denominator. Rationals
// are divided here: exiv2's own toFloat() works in single precision, so 28/10 would not read back
// as 2.8.
std::optional<double> numberAt(const Exiv2::Value &value, long index)
{
    switch (value.typeId()) {
    case Exiv2::unsignedRational:
    case Exiv2::signedRational: {
        const Exiv2::Rational rational = value.toRational(index);
        if (rational.second == 0)
            return std::nullopt;
        return double(rational.first) / double(rational.second);
    }
    case Exiv2::tiffDouble:
        if (const auto *doubles = dynamic_cast<const Exiv2::ValueType<double> *>(&value)) {
            if (index < 0 || size_t(index) >= doubles->value_.size())
                return std::nullopt;
            return doubles->value_[size_t(index)];
        }
        return std::nullopt;
    case Exiv2::tiffFloat:
        return double(value.toFloat(index));
    default:
        return double(value.toLong(index));
    }
}

ExifValue convert(const Exiv2::Value &value)
{
    ExifValue converted;
    switch (value.typeId()) {
    case Exiv2::asciiString:
    case Exiv2::string:
        converted.kind = ExifValue::Kind::text;
        converted.text = asciiText(value);
        return converted;
    case Exiv2::unsignedByte:
    case Exiv2::unsignedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedByte:
    case Exiv2::signedShort:
    case Exiv2::signedLong:
    case Exiv2::unsignedRational:
    case Exiv2::signedRational:
    case Exiv2::tiffFloat:
    case Exiv2::tiffDouble: {
        const long count = value.count();
        for (long index = 0; index < count; ++index) {
            const std::optional<double> number = numberAt(value, index);
            if (!number)
                return ExifValue{};
            converted.numbers.append(*number);
        }
        converted.kind = ExifValue::Kind::numbers;
        return converted;
    }
    default:
        return converted;
    }
}

// The pixel size from the image header alone, for formats exiv2 does not size.
void headerSize(const QByteArray &bytes, ExifProperties &properties)
{
    QByteArray copy = bytes; // shared, not copied
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return;
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.width() > 0 && size.height() > 0) {
        properties.pixelWidth = size.width();
        properties.pixelHeight = size.height();
    }
}

bool isImageHeader(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    return !QImageReader::imageFormat(&buffer).isEmpty();
}

// What exiv2 gave for one source: the properties gathered, and whether it knew the format and read
// the metadata through.
struct Parse {
    ExifProperties properties;
    bool parsed = false;
};

Parse parseIo(Exiv2::BasicIo::AutoPtr io)
{
    Parse parse;
    ExifProperties &properties = parse.properties;
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(io);
        if (image.get()) {
            image->readMetadata();
            parse.parsed = true;
            if (image->pixelWidth() > 0 && image->pixelHeight() > 0) {
                properties.pixelWidth = image->pixelWidth();
                properties.pixelHeight = image->pixelHeight();
            }
            const Exiv2::ExifData &data = image->exifData();
            for (const Exiv2::Exifdatum &datum : data) {
                const std::string group = datum.groupName();
                QHash<QString, ExifValue> *directory = nullptr;
                if (group == "Image")
                    directory = &properties.tiff;
                else if (group == "Photo")
                    directory = &properties.exif;
                else if (group == "GPSInfo")
                    directory = &properties.gps;
                if (!directory)
                    continue;
                const QString name = QString::fromStdString(datum.tagName());
                if (directory->contains(name))
                    continue; // the first of a repeated tag counts
                directory->insert(name, convert(datum.value()));
            }
        }
    } catch (const std::exception &) {
        // Damaged metadata: keep what was gathered before the failure only when exiv2 knew the
        // format; otherwise the header decides.
    } catch (...) {
    }
    return parse;
}

} // namespace

void ExifPropertyReader::initialize()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::LogMsg::setHandler(nullptr);
        try {
            Exiv2::XmpParser::initialize();
        } catch (...) {
            // Without XMP support exiv2 still reads EXIF.
        }
    });
}

std::optional<ExifProperties> ExifPropertyReader::readFile(const QString &path)
{
    Result<OpenedFile, OpenedFile::Error> file = OpenedFile::open(path);
    if (!file)
        return std::nullopt;
    return readOpenFile(file.value(), path);
}

std::optional<ExifProperties> ExifPropertyReader::readOpenFile(OpenedFile &file, const QString &path)
{
    initialize();
    if (JpegSignature::startsFile(file)) {
        // A JPEG's metadata lies in its header segments: exiv2 reads them on demand.
        Parse parse =
            parseIo(Exiv2::BasicIo::AutoPtr(new ExifFileIo(file, path.toStdString(), kMaximumFileBytes)));
        if (parse.parsed && parse.properties.pixelWidth)
            return parse.properties;
        // Damaged or unsized: the whole file in memory, as for every other format, decides.
    }
    // TIFF-based files (RAW) are mapped whole by exiv2: they are read into memory, bounded.
    const Result<QByteArray, OpenedFile::Error> bytes = file.readToEnd(kMaximumFileBytes);
    if (!bytes)
        return std::nullopt;
    return readBytes(*bytes);
}

std::optional<ExifProperties> ExifPropertyReader::readBytes(const QByteArray &bytes)
{
    initialize();
    if (bytes.isEmpty())
        return std::nullopt;
    Parse parse;
    try {
        parse = parseIo(Exiv2::BasicIo::AutoPtr(
            new Exiv2::MemIo(reinterpret_cast<const Exiv2::byte *>(bytes.constData()), long(bytes.size()))));
    } catch (...) {
    }
    ExifProperties &properties = parse.properties;
    if (!properties.pixelWidth)
        headerSize(bytes, properties);
    if (!parse.parsed && !properties.pixelWidth && !isImageHeader(bytes))
        return std::nullopt;
    return properties;
}

} // namespace mirvak
