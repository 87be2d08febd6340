/*
 * Converts preference enums to text and back, and picks a decode mode from the dynamic range. Each
 * parser compares its input with storedText() of the values it lists, so both directions share one
 * spelling. The match is exact and case-sensitive; other text, including empty text, gives
 * nullopt.
 */
#include "images/PreferenceEnums.h"

namespace mirvak {

QString storedText(ImageSortField field)
{
    switch (field) {
    case ImageSortField::name:
        return QStringLiteral("name");
    case ImageSortField::modificationDate:
        return QStringLiteral("modificationDate");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; gives a
    // null string.
    return {};
}

QString storedText(SortDirection direction)
{
    switch (direction) {
    case SortDirection::ascending:
        return QStringLiteral("ascending");
    case SortDirection::descending:
        return QStringLiteral("descending");
    }
    return {};
}

QString storedText(ImageDynamicRange range)
{
    switch (range) {
    case ImageDynamicRange::standard:
        return QStringLiteral("standard");
    case ImageDynamicRange::constrainedHigh:
        return QStringLiteral("constrainedHigh");
    case ImageDynamicRange::high:
        return QStringLiteral("high");
    }
    return {};
}

std::optional<ImageSortField> imageSortFieldFromText(const QString &text)
{
    // A new enumerator must be added here as well as in storedText(), or its text is not read
    // back.
    for (ImageSortField field : {ImageSortField::name, ImageSortField::modificationDate}) {
        if (text == storedText(field))
            return field;
    }
    return std::nullopt;
}

std::optional<SortDirection> sortDirectionFromText(const QString &text)
{
    for (SortDirection direction : {SortDirection::ascending, SortDirection::descending}) {
        if (text == storedText(direction))
            return direction;
    }
    return std::nullopt;
}

std::optional<ImageDynamicRange> imageDynamicRangeFromText(const QString &text)
{
    for (ImageDynamicRange range :
         {ImageDynamicRange::standard, ImageDynamicRange::constrainedHigh, ImageDynamicRange::high}) {
        if (text == storedText(range))
            return range;
    }
    return std::nullopt;
}

ImageDecodeMode decodeMode(ImageDynamicRange range)
{
    // constrainedHigh and high share the HDR decode.
    return range == ImageDynamicRange::standard ? ImageDecodeMode::standard : ImageDecodeMode::hdr;
}

} // namespace mirvak
