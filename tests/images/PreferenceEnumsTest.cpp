/*
 * Pins the text form of the preference enums and the decode mode a dynamic range leads to. Listed
 * enumerators go through storedText and back through their own type's parser, which answers with
 * an optional, so unknown text is never mistaken for a value.
 */
#include "images/PreferenceEnums.h"

#include <gtest/gtest.h>

namespace mirvak {
namespace {

TEST(PreferenceEnumsTest, TextsRoundTripAndOnlyExactTextsParse)
{
    for (ImageSortField field : {ImageSortField::name, ImageSortField::modificationDate})
        EXPECT_EQ(imageSortFieldFromText(storedText(field)), field);
    for (SortDirection direction : {SortDirection::ascending, SortDirection::descending})
        EXPECT_EQ(sortDirectionFromText(storedText(direction)), direction);
    for (ImageDynamicRange range :
         {ImageDynamicRange::standard, ImageDynamicRange::constrainedHigh, ImageDynamicRange::high})
        EXPECT_EQ(imageDynamicRangeFromText(storedText(range)), range);

    // The round trip would still pass if writer and parser changed their spelling together; the
    // literals hold the spelling itself.
    EXPECT_EQ(storedText(ImageSortField::modificationDate), QStringLiteral("modificationDate"));
    EXPECT_EQ(storedText(ImageDynamicRange::constrainedHigh), QStringLiteral("constrainedHigh"));
    // Another case, a leading space or a null string gives nullopt, not a default.
    EXPECT_EQ(imageDynamicRangeFromText(QStringLiteral("HIGH")), std::nullopt);
    EXPECT_EQ(imageSortFieldFromText(QStringLiteral("Name")), std::nullopt);
    EXPECT_EQ(sortDirectionFromText(QStringLiteral(" descending")), std::nullopt);
    EXPECT_EQ(sortDirectionFromText(QString()), std::nullopt);
}

TEST(PreferenceEnumsTest, OnlyStandardRangeDecodesStandard)
{
    EXPECT_EQ(decodeMode(ImageDynamicRange::standard), ImageDecodeMode::standard);
    EXPECT_EQ(decodeMode(ImageDynamicRange::constrainedHigh), ImageDecodeMode::hdr);
    EXPECT_EQ(decodeMode(ImageDynamicRange::high), ImageDecodeMode::hdr);
}

} // namespace
} // namespace mirvak
