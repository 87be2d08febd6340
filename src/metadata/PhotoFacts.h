#pragma once
// What a window shows of its photo beyond the pixels, read together from one open of the file: the
// recipe result, the equipment record, the caption's date line, whether the file is a local JPEG
// (which enables set location) and its GPS position.
//
// read() opens the file once (OpenedFile: regular files only, non-blocking, never mapped) and takes
// every fact from that descriptor, reading only what each needs: the first three bytes for the JPEG
// test, the head up to the start of scan for the recipe, and exiv2's header read for the rest (the
// whole file, bounded, only for formats exiv2 maps). Each fact is what its own reader gives
// (RecipeReadResult::fromFile, PhotoEquipment::fromFile, PhotoFolioDate::fromFile,
// PhotoLocation::isLocalJPEG, PhotoLocation::coordinate); a file that cannot be opened gives each
// reader's answer for it. Blocks on the disk: run it on the I/O pool. Any thread; a plain value.

#include "metadata/PhotoEquipment.h"
#include "metadata/PhotoFolioDate.h"
#include "platform/GeoCoordinate.h"
#include "recipe/RecipeReadResult.h"

#include <QUrl>

#include <optional>

namespace mirvak {

struct PhotoFacts {
    QUrl url;
    RecipeReadResult recipe;
    std::optional<PhotoEquipment> equipment;
    std::optional<PhotoFolioDate> date;
    bool isLocalJPEG = false;
    std::optional<GeoCoordinate> location;

    static PhotoFacts read(const QUrl &url);
};

} // namespace mirvak
