// photo_info --json FILE...
//
// One line per file: the file name, a tab, and the compact JSON object
// {"equipment":{...},"date":{"text":...,"key":...}} as the equipment tab and the caption read
// them. A member of the equipment record that the file does not carry is left out; "equipment" is
// null when the file is missing, unreadable or not an image, "date" is null when neither a recorded
// date nor the modification date can be read. The date's key is the untranslated label. Exit
// status 1 when some file had neither.
#include "metadata/ExifPropertyReader.h"
#include "metadata/PhotoEquipment.h"
#include "metadata/PhotoFolioDate.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <optional>

using mirvak::PhotoEquipment;
using mirvak::PhotoFolioDate;

namespace {

template <typename T> void insert(QJsonObject &object, const char *key, const std::optional<T> &value)
{
    if (value)
        object.insert(QLatin1String(key), QJsonValue(*value));
}

QJsonValue equipmentJson(const std::optional<PhotoEquipment> &equipment)
{
    if (!equipment)
        return QJsonValue::Null;
    QJsonObject object;
    insert(object, "camera", equipment->camera);
    insert(object, "lens", equipment->lens);
    insert(object, "aperture", equipment->aperture);
    insert(object, "exposure", equipment->exposure);
    insert(object, "iso", equipment->iso);
    insert(object, "focalLength", equipment->focalLength);
    insert(object, "captureDate", equipment->captureDate);
    insert(object, "width", equipment->width);
    insert(object, "height", equipment->height);
    insert(object, "exposureBias", equipment->exposureBias);
    return object;
}

QJsonValue dateJson(const std::optional<PhotoFolioDate> &date)
{
    if (!date)
        return QJsonValue::Null;
    return QJsonObject{{"text", date->text}, {"key", date->label}};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty() || arguments.first() != QLatin1String("--json") || arguments.size() < 2) {
        std::fprintf(stderr, "usage: photo_info --json FILE...\n");
        return 2;
    }
    arguments.removeFirst();
    mirvak::ExifPropertyReader::initialize();
    int status = 0;
    for (const QString &name : arguments) {
        const std::optional<PhotoEquipment> equipment = PhotoEquipment::fromFile(name);
        const std::optional<PhotoFolioDate> date = PhotoFolioDate::fromFile(name);
        if (!equipment && !date)
            status = 1;
        const QJsonObject line{{"equipment", equipmentJson(equipment)}, {"date", dateJson(date)}};
        std::printf("%s\t%s\n", name.toLocal8Bit().constData(),
                    QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    }
    return status;
}
