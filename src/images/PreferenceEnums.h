#pragma once
// The small enumerations that the preferences carry and the image model passes around, with the
// texts under which the first three are stored in the defaults database.

#include <QString>

#include <optional>

namespace mirvak {

// The sort key of folder and camera listings.
enum class ImageSortField { name, modificationDate };

// The direction of that order.
enum class SortDirection { ascending, descending };

// The preferred display dynamic range of the image view; also selects the decode mode.
enum class ImageDynamicRange { standard, constrainedHigh, high };

// How an image is decoded; travels with every decode and preload request and cache key. Never stored.
enum class ImageDecodeMode { standard, hdr };

// Stored texts: "name", "modificationDate"; "ascending", "descending"; "standard",
// "constrainedHigh", "high".
QString storedText(ImageSortField field);
QString storedText(SortDirection direction);
QString storedText(ImageDynamicRange range);

// The case whose stored text is exactly `text` (case included), or nothing.
std::optional<ImageSortField> imageSortFieldFromText(const QString &text);
std::optional<SortDirection> sortDirectionFromText(const QString &text);
std::optional<ImageDynamicRange> imageDynamicRangeFromText(const QString &text);

// standard → standard; constrainedHigh and high → hdr.
ImageDecodeMode decodeMode(ImageDynamicRange range);

} // namespace mirvak
