// photo_location read FILE...
// photo_location write LATITUDE LONGITUDE FILE
//
// read: one line per file, the file name, a tab, and its position as the equipment tab reads it:
// latitude and longitude in the shortest form that reads back as the same double, or "none" when
// the file has no usable position. Exit status 1 when some file had none.
//
// write: the verified write the location sheet runs (the photo is replaced only by a copy that read
// back with the same bytes, position and recipe). Prints "written" and the position read back, or
// the error's message; exit status 1 on failure.
#include "metadata/ExifPropertyReader.h"
#include "metadata/PhotoLocation.h"

#include <QCoreApplication>
#include <QLocale>

#include <cstdio>

using mirvak::PhotoLocation;

namespace {

QString shortest(double value)
{
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

int usage()
{
    std::fprintf(stderr,
                 "usage: photo_location read FILE...\n       photo_location write LATITUDE LONGITUDE FILE\n");
    return 2;
}

bool parseNumber(const QString &text, double &value)
{
    bool ok = false;
    value = QLocale::c().toDouble(text, &ok);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    mirvak::ExifPropertyReader::initialize();

    if (arguments.first() == QLatin1String("read") && arguments.size() >= 2) {
        int status = 0;
        for (const QString &name : arguments.mid(1)) {
            const auto position = PhotoLocation::coordinate(name);
            const QString text =
                position ? shortest(position->latitude) + QLatin1Char(' ') + shortest(position->longitude)
                         : QStringLiteral("none");
            if (!position)
                status = 1;
            std::printf("%s\t%s\n", name.toLocal8Bit().constData(), text.toUtf8().constData());
        }
        return status;
    }

    if (arguments.first() == QLatin1String("write") && arguments.size() == 4) {
        double latitude = 0;
        double longitude = 0;
        if (!parseNumber(arguments[1], latitude) || !parseNumber(arguments[2], longitude))
            return usage();
        const QString &path = arguments[3];
        const auto result = PhotoLocation::write(latitude, longitude, path);
        if (!result) {
            std::printf("%s\n", result.error().description().toUtf8().constData());
            return 1;
        }
        const auto position = PhotoLocation::coordinate(path);
        std::printf("written\t%s\n", position ? qPrintable(shortest(position->latitude) + QLatin1Char(' ') +
                                                           shortest(position->longitude))
                                              : "none");
        return 0;
    }
    return usage();
}
