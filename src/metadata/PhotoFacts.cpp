#include "metadata/PhotoFacts.h"

#include "metadata/ExifPropertyReader.h"
#include "metadata/PhotoLocation.h"
#include "platform/JpegSignature.h"
#include "platform/OpenedFile.h"

#include <QFileInfo>

namespace mirvak {

PhotoFacts PhotoFacts::read(const QUrl &url)
{
    PhotoFacts facts;
    facts.url = url;
    const QString path = url.toLocalFile();
    Result<OpenedFile, OpenedFile::Error> opened = OpenedFile::open(path);
    if (!opened) {
        facts.recipe = RecipeReadResult::fromOpenFailure(url, opened.error().code);
        // Neither exiv2 nor the JPEG test has anything to read; the date line falls back to the
        // modification date where the name still has one (a FIFO, a folder).
        const QFileInfo info(path);
        if (info.exists() && info.lastModified().isValid())
            facts.date = PhotoFolioDate::fromModificationDate(info.lastModified());
        return facts;
    }
    OpenedFile &file = opened.value();

    facts.isLocalJPEG = JpegSignature::startsFile(file);
    facts.recipe = RecipeReadResult::fromOpenFile(url, file);
    if (const std::optional<ExifProperties> properties = ExifPropertyReader::readOpenFile(file, path)) {
        facts.equipment = PhotoEquipment::fromProperties(*properties);
        facts.date = PhotoFolioDate::fromProperties(*properties);
        facts.location = PhotoLocation::coordinateFromProperties(*properties);
    }
    if (!facts.date && file.lastModified().isValid())
        facts.date = PhotoFolioDate::fromModificationDate(file.lastModified());
    return facts;
}

} // namespace mirvak
