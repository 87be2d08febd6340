/*
 * Checks that camera recipes survive the trip into CR LF settings text and back, and that a recipe
 * decoded from a photo converts to the same values. Two fixed value lists drive it: the colour and
 * monochrome lists are what the writers, both readers and the conversion are compared with, and
 * the decoded fixtures are built to convert to exactly those lists. The strict reader takes a file
 * with one colour set, while the slot reader picks the complete sets out of a larger file. Most
 * failure tests are tables that begin with good input, change one thing and expect one particular
 * error.
 */
#include "recipe/CameraSettingsText.h"

#include <gtest/gtest.h>

#include <limits>

using namespace mirvak;
using RecipeError = CameraRecipe::RecipeError;

namespace {

// The span points into the array and copies nothing, so the QByteArray must outlive its use.
// Callers here pass named arrays or values held by a local, which live until the reader returns.
std::span<const uint8_t> bytes(const QByteArray &data)
{
    return {reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size())};
}

// Position gives the meaning: entries 0 to 11 are the hues, then come high, low and middle tone,
// shading, sharpness and contrast, 18 in all. The order must match colorKeys(), because records()
// pairs the two lists by index.
QStringList colorValues()
{
    return {"MODE_STEP_P2", "MODE_STEP_M4",  "MODE_STEP_M1",   "MODE_STEP_0",  "MODE_STEP_P1",
            "MODE_STEP_P5", "MODE_STEP_P3",  "MODE_STEP_P4",   "MODE_STEP_M5", "MODE_STEP_M2",
            "MODE_STEP_M3", "MODE_STEP_0",   "MODE_STEP_M7",   "MODE_STEP_P7", "MODE_STEP_P6",
            "MODE_STEP_M5", "MODE_SHARP_M2", "MODE_CONTRAST_0"};
}

// Ten values paired by index with monochromeKeys(): filter, level, granular, tone colour, high,
// low and middle tone, shading, sharpness, contrast. Later tests rely on index 0 being the filter
// and index 3 the tone colour.
QStringList monochromeValues()
{
    return {"MODE_MONOTONEFILTER_RED",
            "MODE_STEP_P2",
            "MODE_STEP_P3",
            "MODE_MONOTONECOLOR_SEPIA",
            "MODE_STEP_M1",
            "MODE_STEP_P1",
            "MODE_STEP_0",
            "MODE_STEP_M3",
            "MODE_SHARP_P1",
            "MODE_CONTRAST_M1"};
}

// The value records of a set, as "2,key,value" lines.
QStringList records(const QStringList &keys, const QStringList &values)
{
    // The loop runs over the keys and reads the value at the same index, so values must be at
    // least as long as keys; extra values are ignored.
    QStringList lines;
    for (qsizetype i = 0; i < keys.size(); ++i)
        lines << QStringLiteral("2,") + keys.at(i) + u',' + values.at(i);
    return lines;
}

// Lines joined by CR LF, with a final CR LF.
QByteArray text(const QStringList &lines, bool finalLineEnd = true)
{
    // join() puts CR LF between lines and none at the end. Without the final line end the file
    // stops right after its last record, a form both readers are expected to accept.
    QString out = lines.join(QStringLiteral("\r\n"));
    if (finalLineEnd)
        out += QStringLiteral("\r\n");
    return out.toUtf8();
}

QStringList recipeFileLines(int set = 1, const QStringList &values = colorValues(),
                            const QString &header = QStringLiteral("1,,0000,,Myset1,current"))
{
    return QStringList{header} + records(CameraRecipe::colorKeys(set), values) + QStringList{"3"};
}

// A fixed id lets tests tell the two behaviours apart: conversion keeps the id it is given, while
// reading a file must produce a different one.
const QUuid kId = QUuid::fromString(QStringLiteral("0d5e3a51-8f0b-4b36-9d3e-7c0ab4e2f9a1"));

// The numeric twin of colorValues(): hue -4 stands for MODE_STEP_M4, tone 7 for MODE_STEP_P7,
// sharpness -2 for MODE_SHARP_M2. Change one of the two functions and the other must follow, or
// the conversion tests fail.
OMRecipeJPEG decodedColourRecipe()
{
    OMRecipeJPEG recipe;
    recipe.pictureMode = {9, 2};
    const int64_t hues[] = {2, -4, -1, 0, 1, 5, 3, 4, -5, -2, -3, 0};
    // Hue indexes run from 0 to 11 in ascending order. The conversion refuses a list that is
    // shorter, longer, reordered or numbered from 1.
    for (int64_t i = 0; i < 12; ++i)
        recipe.colors.push_back({i, hues[i]});
    recipe.tone = {-7, 7, 6};
    recipe.shading = -5;
    recipe.sharpness = -2;
    recipe.contrast = 0;
    // White balance has no place among the 18 values. It is filled in here so that a test can
    // clear it and show that the converted recipe stays the same.
    recipe.whiteBalance = OMRecipeJPEG::WB{1, 5300, {0, 0}};
    return recipe;
}

// The numeric twin of monochromeValues(): filter 3 becomes RED and toning 2 becomes SEPIA, while
// shading -3 becomes MODE_STEP_M3. No hues are set, since the monochrome record alone is enough
// for this kind of conversion.
OMRecipeJPEG decodedMonochromeRecipe()
{
    OMRecipeJPEG recipe;
    recipe.pictureMode = {12};
    recipe.tone = {-1, 1, 0};
    recipe.shading = -3;
    recipe.sharpness = 1;
    recipe.contrast = -1;
    recipe.monochrome = OMRecipeJPEG::Mono{3, 2, 3, 2};
    return recipe;
}

} // namespace

// --- one colour recipe ---

TEST(CameraSettingsTextTest, WritesByteExactFile)
{
    auto recipe = CameraRecipe::create(kId, QStringLiteral("Film"), 1, colorValues());
    ASSERT_TRUE(recipe.ok());
    const auto file = recipe->settingsFile(1, 2);
    ASSERT_TRUE(file.ok());
    // The bytes are spelled out instead of being built with records() and colorKeys(), so a
    // changed key name or order cannot alter both sides of the comparison. Note that the tone
    // records run high, low, middle.
    const QByteArray expected = "1,,0000,,Myset1,current\r\n"
                                "2,MODE_COLOR_CREATOR_2_VIVID_SET2_1,MODE_STEP_P2\r\n"
                                "2,MODE_COLOR_CREATOR_2_VIVID_SET2_2,MODE_STEP_M4\r\n"
                                "2,MODE_COLOR_CREATOR_2_VIVID_SET2_3,MODE_STEP_M1\r\n"
                                "2,MODE_COLOR_CREATOR_2_VIVID_SET2_4,MODE_STEP_0\r\n"
                                "2,MODE_COLOR_CREATOR_2_VIVID_SET2_5,MODE_STEP_P1\r\n"
                                "2,MODE_COLOR_CREATOR_2_VIVID_SET2_6,MODE_STEP_P5\r\n"
                                "2,MODE_COLOR_CREATOR_2_VIVID_SET2_7,MODE_STEP_P3\r\n"
                                "2,MODE_COLOR_CREATOR_2_VIVID_SET2_8,MODE_STEP_P4\r\n"
                                "2,MODE_COLOR_CREATOR_2_VIVID_SET2_9,MODE_STEP_M5\r\n"
                                "2,MODE_COLOR_CREATOR_2_VIVID_SET2_10,MODE_STEP_M2\r\n"
                                "2,MODE_COLOR_CREATOR_2_VIVID_SET2_11,MODE_STEP_M3\r\n"
                                "2,MODE_COLOR_CREATOR_2_VIVID_SET2_12,MODE_STEP_0\r\n"
                                "2,MODE_COLOR_CREATOR_2_TONE_CONTROL_HIGH_SET2,MODE_STEP_M7\r\n"
                                "2,MODE_COLOR_CREATOR_2_TONE_CONTROL_LOW_SET2,MODE_STEP_P7\r\n"
                                "2,MODE_COLOR_CREATOR_2_TONE_CONTROL_MIDDLE_SET2,MODE_STEP_P6\r\n"
                                "2,MODE_COLOR_CREATOR_2_SHADING_SET2,MODE_STEP_M5\r\n"
                                "2,MODE_COLOR_CREATOR_2_SHARP_SET2,MODE_SHARP_M2\r\n"
                                "2,MODE_COLOR_CREATOR_2_CONTRAST_SET2,MODE_CONTRAST_0\r\n"
                                "3\r\n";
    EXPECT_EQ(file.value(), expected);
    EXPECT_EQ(recipe->settingsFile().value(), expected); // slot 1, set 2 by default
}

TEST(CameraSettingsTextTest, ColourRecipeRoundTripsThroughEverySlotAndSet)
{
    // Revision 9 and the name "Film" are chosen to differ from what comes back. The file stores
    // neither, so a read recipe has revision 1 and the name passed to the reader.
    auto original = CameraRecipe::create(kId, QStringLiteral("Film"), 9, colorValues());
    ASSERT_TRUE(original.ok());
    // Slots 0 to 2 and sets 1 to 4 are the full accepted ranges, giving twelve files. The set
    // number changes the keys and the slot changes just the header, so the values read must be the
    // same for every pair.
    for (int slot = 0; slot <= 2; ++slot) {
        for (int set = 1; set <= 4; ++set) {
            SCOPED_TRACE(testing::Message() << "slot " << slot << " set " << set);
            const auto file = original->settingsFile(slot, set);
            ASSERT_TRUE(file.ok());
            EXPECT_TRUE(file->startsWith(CameraSettingsText::headerLine(slot).toUtf8() + "\r\n"));
            // One header, 18 value records and one end record make 20 lines, each closed by CR LF,
            // the last one included.
            EXPECT_EQ(file->count("\r\n"), 20);
            const auto read = CameraRecipe::fromSettingsFile(bytes(file.value()), QStringLiteral("Read"));
            ASSERT_TRUE(read.ok());
            EXPECT_EQ(read->values(), colorValues());
            EXPECT_EQ(read->name(), "Read");
            EXPECT_EQ(read->revision(), 1);
            EXPECT_FALSE(read->isMonochrome());
            EXPECT_FALSE(read->id().isNull());
            // The id is not in the text, so the reader has to make one. Reusing the writer's id
            // would make two separate recipes look like the same one.
            EXPECT_NE(read->id(), kId);
        }
    }
}

TEST(CameraSettingsTextTest, EachReadGetsANewId)
{
    // Both reads get identical bytes and an identical name, so a difference in id cannot come from
    // the input. An id derived from the content would fail here.
    const QByteArray file = text(recipeFileLines());
    const auto first = CameraSettingsText::readRecipe(bytes(file), QStringLiteral("a"));
    const auto second = CameraSettingsText::readRecipe(bytes(file), QStringLiteral("a"));
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_NE(first->id(), second->id());
}

TEST(CameraSettingsTextTest, OneRecipeReaderCases)
{
    // The helpers below copy this list before changing it, so each case departs from a valid file
    // in one place and the expected error can be tied to that change.
    const QStringList good = recipeFileLines();
    const auto replaced = [&](int line, const QString &with) {
        QStringList lines = good;
        lines[line] = with;
        return text(lines);
    };
    const auto swapped = [&](int a, int b) {
        QStringList lines = good;
        lines.swapItemsAt(a, b);
        return text(lines);
    };
    // A value long enough to bring the file to `size` bytes: it passes the size test and the
    // structure, and fails only at the value check.
    const auto padded = [&](qsizetype size) {
        QByteArray file = text(good);
        const QByteArray pad(size - file.size(), 'X');
        // QByteArray::replace changes every match, so the padded value must occur once.
        // MODE_STEP_M4 does; MODE_STEP_M5 stands for both a hue and the shading and would insert
        // the pad twice, overshooting the size.
        file.replace("MODE_STEP_M4", "MODE_STEP_M4" + pad);
        EXPECT_EQ(file.size(), size);
        return file;
    };
    QByteArray bom = text(good);
    // The three bytes are the UTF-8 byte-order mark. They are valid UTF-8, but the header must
    // begin at the first byte of the file, so the reader refuses them.
    bom.prepend("\xEF\xBB\xBF");
    QByteArray nul = text(good);
    // The explicit length 7 keeps the NUL in the array. Built from the bare literal, the array
    // would end before it and the case would test an unchanged file.
    nul.replace("Myset1", QByteArray("Myset1\0", 7));
    QByteArray badUtf8 = text(good);
    // 0xC3 opens a two-byte UTF-8 sequence, but the next byte is the CR of the line end, which
    // cannot continue it. The error is invalidRecipe and not unsupportedValue, so the encoding is
    // judged before the values.
    badUtf8.replace("MODE_STEP_M4", "MODE_STEP_M4\xC3");

    // An empty error means that the read must succeed; otherwise the reader must return exactly
    // that error.
    struct Case {
        const char *label;
        QByteArray data;
        std::optional<RecipeError> error;
    };
    // invalidRecipe covers size, encoding, line ends, header, record shape and key order;
    // unsupportedValue is left for a file whose structure is right but whose value is not allowed
    // for its key. The size limit is inclusive: 4,096 bytes get as far as the values, 4,097 do
    // not. Sharpness with MODE_STEP_P1 shows that a value valid for one key can be wrong for
    // another. Values are not trimmed, so a leading space fails too.
    const Case cases[] = {
        {"complete", text(good), std::nullopt},
        {"without final CR LF", text(good, false), std::nullopt},
        {"two final CR LF", text(good) + "\r\n", RecipeError::invalidRecipe},
        {"LF line ends", good.join(u'\n').toUtf8() + "\n", RecipeError::invalidRecipe},
        {"CR line ends", good.join(u'\r').toUtf8() + "\r", RecipeError::invalidRecipe},
        {"one LF-only line end", text(good).replace("current\r\n", "current\n"), RecipeError::invalidRecipe},
        {"empty", QByteArray(), RecipeError::invalidRecipe},
        {"only CR LF", QByteArray("\r\n"), RecipeError::invalidRecipe},
        {"4,096 bytes reach the values", padded(4096), RecipeError::unsupportedValue},
        {"4,097 bytes", padded(4097), RecipeError::invalidRecipe},
        {"slot Current", replaced(0, "1,,0000,,Current,current"), std::nullopt},
        {"slot Myset2", replaced(0, "1,,0000,,Myset2,current"), std::nullopt},
        {"slot Myset3", replaced(0, "1,,0000,,Myset3,current"), RecipeError::invalidRecipe},
        {"PEN header", replaced(0, "1,PEN,0000,,Myset1,current"), RecipeError::invalidRecipe},
        {"other third field", replaced(0, "1,,0001,,Myset1,current"), RecipeError::invalidRecipe},
        {"header with trailing space", replaced(0, "1,,0000,,Myset1,current "), RecipeError::invalidRecipe},
        {"end record with a comma", replaced(19, "3,"), RecipeError::invalidRecipe},
        {"end record missing", replaced(19, "2,MODE_X,MODE_STEP_0"), RecipeError::invalidRecipe},
        {"record type 4", replaced(5, "4,MODE_COLOR_CREATOR_2_VIVID_SET1_5,MODE_STEP_P1"),
         RecipeError::invalidRecipe},
        {"four fields", replaced(5, "2,MODE_COLOR_CREATOR_2_VIVID_SET1_5,MODE_STEP_P1,"),
         RecipeError::invalidRecipe},
        {"two fields", replaced(5, "2,MODE_COLOR_CREATOR_2_VIVID_SET1_5"), RecipeError::invalidRecipe},
        {"empty line inside", replaced(5, ""), RecipeError::invalidRecipe},
        {"keys out of order", swapped(3, 4), RecipeError::invalidRecipe},
        {"key of another set", replaced(2, "2,MODE_COLOR_CREATOR_2_VIVID_SET2_2,MODE_STEP_M4"),
         RecipeError::invalidRecipe},
        {"key in lower case", replaced(2, "2,mode_color_creator_2_vivid_set1_2,MODE_STEP_M4"),
         RecipeError::invalidRecipe},
        {"keys of set 3", text(recipeFileLines(3)), std::nullopt},
        {"keys of set 4", text(recipeFileLines(4)), std::nullopt},
        {"keys of set 5", text(recipeFileLines(5)), RecipeError::invalidRecipe},
        {"unsupported value", replaced(17, "2,MODE_COLOR_CREATOR_2_SHARP_SET1,MODE_STEP_P1"),
         RecipeError::unsupportedValue},
        {"value with plus sign", replaced(1, "2,MODE_COLOR_CREATOR_2_VIVID_SET1_1,MODE_STEP_+2"),
         RecipeError::unsupportedValue},
        {"value with leading space", replaced(1, "2,MODE_COLOR_CREATOR_2_VIVID_SET1_1, MODE_STEP_P2"),
         RecipeError::unsupportedValue},
        {"byte-order mark", bom, RecipeError::invalidRecipe},
        {"NUL", nul, RecipeError::invalidRecipe},
        {"malformed UTF-8 in a value", badUtf8, RecipeError::invalidRecipe},
        {"overlong UTF-8", text(good) + "\xC0\xAF", RecipeError::invalidRecipe},
        {"UTF-16 surrogate", text(good) + "\xED\xA0\x80", RecipeError::invalidRecipe},
        {"truncated sequence", text(good, false) + "\xE2\x82", RecipeError::invalidRecipe},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const auto read = CameraSettingsText::readRecipe(bytes(c.data), QStringLiteral("Film"));
        // ASSERT leaves the whole test at the first mismatch, so later rows do not run. It has to
        // come first, because the lines below use either the error or the recipe, and a result
        // holds just one of them.
        ASSERT_EQ(read.ok(), !c.error.has_value());
        if (c.error) {
            EXPECT_EQ(read.error(), *c.error);
        } else {
            EXPECT_EQ(read->values(), colorValues());
        }
    }
}

TEST(CameraSettingsTextTest, OneRecipeReaderRejectsMonochromeFile)
{
    // The file is valid output of the writer, so the refusal is due to its kind alone. Monochrome
    // files are read through readSlot() with its last argument true.
    auto mono = CameraRecipe::createMonochrome(kId, QStringLiteral("Mono"), monochromeValues());
    ASSERT_TRUE(mono.ok());
    const auto file = mono->settingsFile(1, 1);
    ASSERT_TRUE(file.ok());
    const auto read = CameraSettingsText::readRecipe(bytes(file.value()), QStringLiteral("Mono"));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), RecipeError::invalidRecipe);
}

TEST(CameraSettingsTextTest, OneRecipeReaderAppliesTheNameRule)
{
    const QByteArray file = text(recipeFileLines());
    // The letter and the combining mark are two UTF-16 code units but one character to a reader.
    // Eighty of them make 160 code units and must pass, so the limit of 80 counts characters and
    // not QString::size().
    const QString combined = QStringLiteral("a\u0308");
    QString eighty;
    for (int i = 0; i < 80; ++i)
        eighty += combined;
    EXPECT_TRUE(CameraSettingsText::readRecipe(bytes(file), eighty).ok());
    const auto tooLong = CameraSettingsText::readRecipe(bytes(file), eighty + combined);
    ASSERT_FALSE(tooLong.ok());
    EXPECT_EQ(tooLong.error(), RecipeError::invalidRecipe);
    // A name made of spaces and line ends alone counts as blank, just as an empty one does.
    const auto blank = CameraSettingsText::readRecipe(bytes(file), QStringLiteral(" \r\n"));
    ASSERT_FALSE(blank.ok());
    EXPECT_EQ(blank.error(), RecipeError::invalidRecipe);

    // The name rule comes before the values.
    QByteArray badValue = file;
    badValue.replace("MODE_SHARP_M2", "MODE_SHARP_M9");
    // These bytes have a bad value in both calls. The empty name hides it behind invalidRecipe,
    // and the valid name "n" lets the check reach the value and report unsupportedValue.
    EXPECT_EQ(CameraSettingsText::readRecipe(bytes(badValue), QString()).error(), RecipeError::invalidRecipe);
    EXPECT_EQ(CameraSettingsText::readRecipe(bytes(badValue), QStringLiteral("n")).error(),
              RecipeError::unsupportedValue);
}

// --- every set of a slot ---

namespace {

// A full settings file for slot Myset2: colour sets 1 and 3, monochrome set 2, other records, blank lines
// and keys of no set.
QStringList slotFileLines()
{
    // Unlike a file with a single recipe, this one may have PEN in the second header field, free
    // text in the third and fourth, blank lines, and records of types 4 and 5 that are skipped.
    QStringList lines{"1,PEN,0001,x,Myset2,current", "", "4,SOMETHING,ELSE", "5"};
    lines += records(CameraRecipe::colorKeys(1), colorValues());
    lines << "2,MODE_UNRELATED,VALUE"
          << "";
    QStringList set3 = colorValues();
    // Set 3 differs from set 1 in its first hue, so a reader that returned set 1 twice would be
    // noticed.
    set3[0] = "MODE_STEP_M5";
    lines += records(CameraRecipe::colorKeys(3), set3);
    lines += records(CameraRecipe::monochromeKeys(2), monochromeValues());
    lines << "4,a,b,c,d"
          << "3";
    return lines;
}

} // namespace

TEST(CameraSettingsTextTest, SlotReaderReadsEveryColourSet)
{
    // text() already ends the last line, so two blank lines follow the end record. The slot reader
    // accepts them, whereas readRecipe() refuses even one.
    const QByteArray file = text(slotFileLines()) + "\r\n\r\n";
    // The last argument selects the kind: false collects colour sets, true monochrome ones. The
    // slot must match the header, here 2 for Myset2.
    const auto read = CameraRecipe::recipes(bytes(file), 2, QStringLiteral("Film"), false);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->size(), 2u);
    // Each entry pairs the set number with its recipe. The numbers are those of the keys and not
    // list positions: colour set 2 is absent, so the second entry has number 3.
    EXPECT_EQ(read->at(0).first, 1);
    EXPECT_EQ(read->at(0).second.name(), QStringLiteral("Film · COLOR 1"));
    EXPECT_EQ(read->at(0).second.values(), colorValues());
    EXPECT_EQ(read->at(0).second.revision(), 1);
    EXPECT_EQ(read->at(1).first, 3);
    EXPECT_EQ(read->at(1).second.name(), QStringLiteral("Film · COLOR 3"));
    EXPECT_EQ(read->at(1).second.values().at(0), "MODE_STEP_M5");
    EXPECT_NE(read->at(0).second.id(), read->at(1).second.id());
}

TEST(CameraSettingsTextTest, SlotReaderReadsEveryMonochromeSet)
{
    const QByteArray file = text(slotFileLines(), false);
    const auto read = CameraSettingsText::readSlot(bytes(file), 2, QStringLiteral("Film"), true);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ(read->at(0).first, 2);
    const CameraRecipe &mono = read->at(0).second;
    EXPECT_EQ(mono.name(), QStringLiteral("Film · MONO 2"));
    EXPECT_TRUE(mono.isMonochrome());
    EXPECT_EQ(mono.monochromeValues(), monochromeValues());
    // The colour sets in the same file must not leak into a monochrome recipe; its colour values
    // are the neutral ones.
    EXPECT_EQ(mono.values(), CameraRecipe::neutralValues());
}

TEST(CameraSettingsTextTest, SlotReaderCases)
{
    const QStringList good = slotFileLines();
    const auto withHeader = [&](const QString &header) {
        QStringList lines = good;
        lines[0] = header;
        return text(lines);
    };
    // The new line goes in front of the last one, so the end record "3" stays last and the case
    // tests the added record alone.
    const auto withLine = [&](const QString &line) {
        QStringList lines = good;
        lines.insert(lines.size() - 1, line);
        return text(lines);
    };
    // The comma after the key makes the match exact. Without it, a key ending in _1 would also
    // remove the records ending in _10, _11 and _12.
    const auto without = [&](const QString &key) {
        QStringList lines = good;
        lines.removeIf(
            [&](const QString &line) { return line.startsWith(QStringLiteral("2,") + key + u','); });
        return text(lines);
    };
    // A skipped record after the header, long enough to bring the file to `size` bytes.
    const auto padded = [&](qsizetype size) {
        const QByteArray header = good.first().toUtf8() + "\r\n";
        const QByteArray rest = text(good.mid(1));
        // The 4 subtracted bytes are the frame of the added record: "4," in front of the pad and
        // CR LF behind it. Header, frame, pad and rest then add up to exactly the requested size.
        const QByteArray pad(size - header.size() - rest.size() - 4, 'x');
        const QByteArray file = header + "4," + pad + "\r\n" + rest;
        EXPECT_EQ(file.size(), size);
        return file;
    };
    // A file with set 4 alone shows that sets need not start at 1 and that one complete colour set
    // is enough.
    QStringList colourOnly{"1,,0000,,Myset2,current"};
    colourOnly += records(CameraRecipe::colorKeys(4), colorValues());
    colourOnly << "3";

    struct Case {
        const char *label;
        QByteArray data;
        std::optional<RecipeError> error;
        // The default matches the Myset2 header, so rows name a slot just where the request itself
        // is under test: out of range, or different from the header.
        int slot = 2;
    };
    // A set that is wholly absent is skipped, but one that has begun must be complete: 17 of the
    // 18 keys of set 3 fail the whole file, although set 1 is intact. The missing monochrome key
    // does no harm, because these rows ask for colour sets. A key may appear once in the file,
    // even if it belongs to no set and repeats with the same value. The size limit is 524,288
    // bytes, inclusive.
    const Case cases[] = {
        {"complete", text(good), std::nullopt},
        {"without final CR LF", text(good, false), std::nullopt},
        {"blank lines everywhere", text(good).replace("\r\n", "\r\n\r\n"), std::nullopt},
        {"LF line ends", good.join(u'\n').toUtf8(), RecipeError::invalidRecipe},
        {"524,288 bytes", padded(524288), std::nullopt},
        {"524,289 bytes", padded(524289), RecipeError::invalidRecipe},
        {"slot 3", text(good), RecipeError::invalidRecipe, 3},
        {"slot -1", text(good), RecipeError::invalidRecipe, -1},
        {"other slot requested", text(good), RecipeError::invalidRecipe, 1},
        {"empty second header field", withHeader("1,,0000,,Myset2,current"), std::nullopt},
        {"other second header field", withHeader("1,OM,0000,,Myset2,current"), RecipeError::invalidRecipe},
        {"lower-case pen", withHeader("1,pen,0000,,Myset2,current"), RecipeError::invalidRecipe},
        {"any third and fourth field", withHeader("1,,abc,def,Myset2,current"), std::nullopt},
        {"five header fields", withHeader("1,,0000,Myset2,current"), RecipeError::invalidRecipe},
        {"seven header fields", withHeader("1,,0000,,Myset2,current,"), RecipeError::invalidRecipe},
        {"header record type 2", withHeader("2,,0000,,Myset2,current"), RecipeError::invalidRecipe},
        {"header not current", withHeader("1,,0000,,Myset2,Current"), RecipeError::invalidRecipe},
        {"empty", QByteArray(), RecipeError::invalidRecipe},
        {"only blank lines", QByteArray("\r\n\r\n"), RecipeError::invalidRecipe},
        {"header only", text({good.first()}), RecipeError::invalidRecipe},
        {"header and end", text({good.first(), "3"}), RecipeError::invalidRecipe},
        {"no end record", text(good.mid(0, good.size() - 1)), RecipeError::invalidRecipe},
        {"record type 6", withLine("6,a,b"), RecipeError::invalidRecipe},
        {"record type 2 with two fields", withLine("2,MODE_NEW"), RecipeError::invalidRecipe},
        {"record type 2 with four fields", withLine("2,MODE_NEW,a,b"), RecipeError::invalidRecipe},
        {"record type 5 with any fields", withLine("5,a,b,c,d,e,f"), std::nullopt},
        {"repeated key with equal value", withLine("2,MODE_COLOR_CREATOR_2_SHADING_SET1,MODE_STEP_M5"),
         RecipeError::invalidRecipe},
        {"repeated key of no set", withLine("2,MODE_UNRELATED,VALUE"), RecipeError::invalidRecipe},
        {"17 of 18 keys of set 3", without("MODE_COLOR_CREATOR_2_SHARP_SET3"), RecipeError::invalidRecipe},
        {"9 of 10 monochrome keys are not looked at", without("MODE_MONOCHROME_CREATOR_LEVEL_SET2"),
         std::nullopt},
        {"unsupported value in set 3",
         text(good).replace("MODE_COLOR_CREATOR_2_SHARP_SET3,MODE_SHARP_M2",
                            "MODE_COLOR_CREATOR_2_SHARP_SET3,MODE_SHARP_M3"),
         RecipeError::unsupportedValue},
        {"only set 4", text(colourOnly), std::nullopt},
        {"no colour set", text({good.first(), "2,MODE_UNRELATED,VALUE", "3"}), RecipeError::invalidRecipe},
        {"NUL", text(good).replace("VALUE", QByteArray("VAL\0E", 5)), RecipeError::invalidRecipe},
        {"malformed UTF-8", text(good).replace("VALUE", "VAL\xFF"), RecipeError::invalidRecipe},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const auto read = CameraSettingsText::readSlot(bytes(c.data), c.slot, QStringLiteral("Film"), false);
        ASSERT_EQ(read.ok(), !c.error.has_value());
        if (c.error) {
            EXPECT_EQ(read.error(), *c.error);
        } else {
            // The number of sets varies between the good rows, two in the full file and one in the
            // file with set 4, so the check asks just for at least one.
            EXPECT_FALSE(read->empty());
        }
    }
}

TEST(CameraSettingsTextTest, SlotReaderNamesFollowTheNameRule)
{
    const QByteArray file = text(slotFileLines());
    // The reader appends its suffix before the name is checked. " · COLOR 1" adds 10 characters to
    // the 71 and gives 81, one too many; " · MONO 2" adds 9 and gives 80, which still fits.
    const QString base71(71, u'b');
    const auto colour = CameraSettingsText::readSlot(bytes(file), 2, base71, false);
    ASSERT_FALSE(colour.ok()); // 81 characters
    EXPECT_EQ(colour.error(), RecipeError::invalidRecipe);
    const auto mono = CameraSettingsText::readSlot(bytes(file), 2, base71, true);
    ASSERT_TRUE(mono.ok()); // 80 characters
    EXPECT_EQ(CameraRecipe::characterCount(mono->at(0).second.name()), 80);

    // An empty base name is accepted, because the rule looks at the finished name and the suffix
    // alone is not blank.
    const auto unnamed = CameraSettingsText::readSlot(bytes(file), 2, QString(), false);
    ASSERT_TRUE(unnamed.ok());
    EXPECT_EQ(unnamed->at(0).second.name(), QStringLiteral(" · COLOR 1"));
}

TEST(CameraSettingsTextTest, MonochromeRecipeRoundTripsThroughSlotReader)
{
    auto mono = CameraRecipe::createMonochrome(kId, QStringLiteral("Mono"), monochromeValues());
    ASSERT_TRUE(mono.ok());
    for (int slot = 0; slot <= 2; ++slot) {
        for (int set = 1; set <= 4; ++set) {
            SCOPED_TRACE(testing::Message() << "slot " << slot << " set " << set);
            const auto file = mono->settingsFile(slot, set);
            ASSERT_TRUE(file.ok());
            // One header, ten value records and one end record make 12 lines.
            EXPECT_EQ(file->count("\r\n"), 12);
            EXPECT_TRUE(file->endsWith("\r\n3\r\n"));
            const auto read =
                CameraSettingsText::readSlot(bytes(file.value()), slot, QStringLiteral("M"), true);
            ASSERT_TRUE(read.ok());
            ASSERT_EQ(read->size(), 1u);
            // Just the written set comes back, under its own number, so the number is recovered
            // from the keys.
            EXPECT_EQ(read->at(0).first, set);
            EXPECT_EQ(read->at(0).second.monochromeValues(), monochromeValues());
            // A monochrome file holds no colour set.
            EXPECT_FALSE(
                CameraSettingsText::readSlot(bytes(file.value()), slot, QStringLiteral("M"), false).ok());
        }
    }
}

// --- writing ---

TEST(CameraSettingsTextTest, WriterRejectsSlotsSetsAndInvalidRecipes)
{
    auto colour = CameraRecipe::create(kId, QStringLiteral("Film"), 1, colorValues());
    auto mono = CameraRecipe::createMonochrome(kId, QStringLiteral("Mono"), monochromeValues());
    ASSERT_TRUE(colour.ok() && mono.ok());

    // The pairs step just outside the ranges: slots 3 and -1, sets 0, 5 and -1. Both kinds of
    // recipe are valid here, so the slot or set is the sole cause of the error. Naming std::pair
    // in the first element is what gives the list its element type.
    for (const auto &[slot, set] : {std::pair{3, 1}, {-1, 1}, {0, 0}, {0, 5}, {2, -1}}) {
        SCOPED_TRACE(testing::Message() << "slot " << slot << " set " << set);
        EXPECT_EQ(colour->settingsFile(slot, set).error(), RecipeError::invalidRecipe);
        EXPECT_EQ(mono->settingsFile(slot, set).error(), RecipeError::invalidRecipe);
    }

    struct Case {
        const char *label;
        CameraRecipe recipe;
        std::optional<RecipeError> error;
    };
    // The recipe is taken by value, so the shared colour and monochrome recipes stay as created
    // and a change in one row cannot reach another.
    const auto changed = [](CameraRecipe recipe, auto change) {
        change(recipe);
        return recipe;
    };
    // The setters can leave a recipe in a state that create() would not give, so settingsFile()
    // has to check again when it writes. It examines what matters for the kind: the revision
    // counts for a colour recipe and is ignored for a monochrome one, and monochrome values on a
    // colour recipe have no effect.
    const Case cases[] = {
        {"blank colour name", changed(colour.value(), [](CameraRecipe &r) { r.setName("  "); }),
         RecipeError::invalidRecipe},
        {"81-character name", changed(colour.value(), [](CameraRecipe &r) { r.setName(QString(81, u'n')); }),
         RecipeError::invalidRecipe},
        {"colour revision 0", changed(colour.value(), [](CameraRecipe &r) { r.setRevision(0); }),
         RecipeError::invalidRecipe},
        {"monochrome revision 0 is not examined",
         changed(mono.value(), [](CameraRecipe &r) { r.setRevision(0); }), std::nullopt},
        {"blank monochrome name", changed(mono.value(), [](CameraRecipe &r) { r.setName(QString()); }),
         RecipeError::invalidRecipe},
        {"nine monochrome values",
         changed(mono.value(), [](CameraRecipe &r) { r.setMonochromeValues(monochromeValues().mid(0, 9)); }),
         RecipeError::invalidRecipe},
        {"purple filter",
         changed(mono.value(),
                 [](CameraRecipe &r) {
                     QStringList values = monochromeValues();
                     // The list still has ten entries, so the count is right and the unknown
                     // filter name gives unsupportedValue. With nine entries, as in the row above,
                     // the error is invalidRecipe.
                     values[0] = "MODE_MONOTONEFILTER_PURPLE";
                     r.setMonochromeValues(values);
                 }),
         RecipeError::unsupportedValue},
        {"monochrome values on a colour recipe",
         changed(colour.value(), [](CameraRecipe &r) { r.setMonochromeValues(monochromeValues()); }),
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Slot 0 and set 1 are both in range, so an error here comes from the recipe itself.
        const auto file = c.recipe.settingsFile(0, 1);
        ASSERT_EQ(file.ok(), !c.error.has_value());
        if (c.error) {
            EXPECT_EQ(file.error(), *c.error);
        }
    }
}

TEST(CameraSettingsTextTest, MonochromeFileIsByteExact)
{
    auto mono = CameraRecipe::createMonochrome(kId, QStringLiteral("Mono"), monochromeValues());
    ASSERT_TRUE(mono.ok());
    // Slot 0 is written as Current, while slots 1 and 2 are Myset1 and Myset2. The set number
    // closes each monochrome key; in the colour hue keys it stands before the hue number, as in
    // SET2_10.
    const QByteArray expected = "1,,0000,,Current,current\r\n"
                                "2,MODE_MONOCHROME_CREATOR_MONOTONEFILTER_SET4,MODE_MONOTONEFILTER_RED\r\n"
                                "2,MODE_MONOCHROME_CREATOR_LEVEL_SET4,MODE_STEP_P2\r\n"
                                "2,MODE_MONOCHROME_CREATOR_GRANULAR_SET4,MODE_STEP_P3\r\n"
                                "2,MODE_MONOCHROME_CREATOR_MONOTONECOLOR_SET4,MODE_MONOTONECOLOR_SEPIA\r\n"
                                "2,MODE_MONOCHROME_CREATOR_TONE_CONTROL_HIGH_SET4,MODE_STEP_M1\r\n"
                                "2,MODE_MONOCHROME_CREATOR_TONE_CONTROL_LOW_SET4,MODE_STEP_P1\r\n"
                                "2,MODE_MONOCHROME_CREATOR_TONE_CONTROL_MIDDLE_SET4,MODE_STEP_0\r\n"
                                "2,MODE_MONOCHROME_CREATOR_SHADING_SET4,MODE_STEP_M3\r\n"
                                "2,MODE_MONOCHROME_CREATOR_SHARP_SET4,MODE_SHARP_P1\r\n"
                                "2,MODE_MONOCHROME_CREATOR_CONTRAST_SET4,MODE_CONTRAST_M1\r\n"
                                "3\r\n";
    EXPECT_EQ(mono->settingsFile(0, 4).value(), expected);
}

// --- converting a recipe read from a photo ---

TEST(CameraSettingsTextTest, ConvertsColourRecipe)
{
    const auto converted = cameraRecipe(decodedColourRecipe(), QStringLiteral("From photo"), kId);
    ASSERT_TRUE(converted.ok());
    EXPECT_EQ(converted->id(), kId);
    EXPECT_EQ(converted->name(), "From photo");
    EXPECT_EQ(converted->revision(), 1);
    EXPECT_FALSE(converted->isMonochrome());
    EXPECT_EQ(converted->values(), colorValues());

    // Written and read back, the values survive.
    const auto file = converted->settingsFile();
    ASSERT_TRUE(file.ok());
    // The strict reader is used on purpose-independent input: the name "x" differs from the
    // converted one, and the comparison covers the values alone.
    EXPECT_EQ(CameraSettingsText::readRecipe(bytes(file.value()), QStringLiteral("x"))->values(),
              colorValues());

    // White balance and picture mode are not carried.
    OMRecipeJPEG other = decodedColourRecipe();
    other.whiteBalance.reset();
    other.pictureMode = {17};
    other.parserVersion = QStringLiteral("other");
    // Name and id are the same in both conversions, so comparing whole recipes shows that none of
    // the three changed fields affects the result.
    EXPECT_EQ(cameraRecipe(other, QStringLiteral("From photo"), kId).value(), converted.value());
}

TEST(CameraSettingsTextTest, ConvertsMonochromeRecipe)
{
    OMRecipeJPEG recipe = decodedMonochromeRecipe();
    recipe.colors = decodedColourRecipe().colors; // the monochrome record decides
    const auto converted = cameraRecipe(recipe, QStringLiteral("Mono"), kId);
    ASSERT_TRUE(converted.ok());
    EXPECT_TRUE(converted->isMonochrome());
    EXPECT_EQ(converted->id(), kId);
    EXPECT_EQ(converted->monochromeValues(), monochromeValues());
    // Twelve usable hues were supplied, yet the colour values are neutral: once a monochrome
    // record is present, the hues are not carried over.
    EXPECT_EQ(converted->values(), CameraRecipe::neutralValues());
}

TEST(CameraSettingsTextTest, ConvertsFilterAndToningNumbers)
{
    // The array index is the filter number, from 0 for NORMAL to 8 for YELLOW_GREEN. The order is
    // therefore part of the test.
    const char *filters[] = {"NORMAL", "YELLOW", "ORANGE", "RED",         "MAGENTA",
                             "BLUE",   "CYAN",   "GREEN",  "YELLOW_GREEN"};
    for (int64_t number = 0; number < 9; ++number) {
        OMRecipeJPEG recipe = decodedMonochromeRecipe();
        recipe.monochrome->filter = number;
        const auto converted = cameraRecipe(recipe, QStringLiteral("m"), kId);
        ASSERT_TRUE(converted.ok());
        EXPECT_EQ(converted->monochromeValues()->at(0),
                  QStringLiteral("MODE_MONOTONEFILTER_") + filters[number]);
    }
    // Toning starts at 1, unlike the filter numbers, and a missing value means the same as 1,
    // NORMAL. Zero is not another spelling of missing; the failure table expects it to be refused.
    const std::pair<std::optional<int64_t>, const char *> tonings[] = {
        {std::nullopt, "NORMAL"}, {1, "NORMAL"}, {2, "SEPIA"}, {3, "BLUE"}, {4, "PURPLE"}, {5, "GREEN"}};
    for (const auto &[number, name] : tonings) {
        SCOPED_TRACE(name);
        OMRecipeJPEG recipe = decodedMonochromeRecipe();
        recipe.monochrome->color = number;
        const auto converted = cameraRecipe(recipe, QStringLiteral("m"), kId);
        ASSERT_TRUE(converted.ok());
        EXPECT_EQ(converted->monochromeValues()->at(3), QStringLiteral("MODE_MONOTONECOLOR_") + name);
    }
}

TEST(CameraSettingsTextTest, ConversionFailures)
{
    // The conversion can fail in two families. unsupportedTransfer means the decoded data has no
    // counterpart, such as a wrong hue list or an unknown filter number; the RecipeError values
    // mean that a name or a level breaks the rules of the recipe.
    const auto transfer = CameraTransferError(OMRecipeJPEG::Failure::unsupportedTransfer);
    const auto invalid = CameraTransferError(RecipeError::invalidRecipe);
    const auto unsupported = CameraTransferError(RecipeError::unsupportedValue);

    struct Case {
        const char *label;
        bool monochrome;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(OMRecipeJPEG &);
        CameraTransferError error;
        QString name = QStringLiteral("n");
    };
    // Most numeric rows lie one step outside a range: hue and shading stop at 5, tones at 7,
    // sharpness and contrast at 2, strength and grain at 3. The lowest int64_t has no positive
    // counterpart, so a conversion that negated it to build an M name before checking the range
    // would overflow.
    const Case cases[] = {
        {"11 hues", false, [](OMRecipeJPEG &r) { r.colors.pop_back(); }, transfer},
        {"13 hues", false,
         [](OMRecipeJPEG &r) {
             r.colors.push_back({12, 0});
         },
         transfer},
        {"no hues", false, [](OMRecipeJPEG &r) { r.colors.clear(); }, transfer},
        {"hues out of order", false, [](OMRecipeJPEG &r) { std::swap(r.colors[2], r.colors[3]); }, transfer},
        {"hue index 1-based", false,
         [](OMRecipeJPEG &r) {
             // The list still has twelve hues in ascending order, now numbered 1 to 12. The count
             // alone would pass; the comparison of each index with its position refuses it.
             for (auto &hue : r.colors)
                 hue.index += 1;
         },
         transfer},
        {"hue value 6", false, [](OMRecipeJPEG &r) { r.colors[4].value = 6; }, unsupported},
        {"shading 6", false, [](OMRecipeJPEG &r) { r.shading = 6; }, unsupported},
        {"lowest shading", false, [](OMRecipeJPEG &r) { r.shading = std::numeric_limits<int64_t>::min(); },
         unsupported},
        {"highlight 8", false, [](OMRecipeJPEG &r) { r.tone.highlight = 8; }, unsupported},
        {"sharpness 3", false, [](OMRecipeJPEG &r) { r.sharpness = 3; }, unsupported},
        {"contrast -3", false, [](OMRecipeJPEG &r) { r.contrast = -3; }, unsupported},
        {"blank name", false, [](OMRecipeJPEG &) {}, invalid, QStringLiteral(" \n ")},
        {"toning 0", true, [](OMRecipeJPEG &r) { r.monochrome->color = 0; }, transfer},
        {"toning 6", true, [](OMRecipeJPEG &r) { r.monochrome->color = 6; }, transfer},
        {"toning -1", true, [](OMRecipeJPEG &r) { r.monochrome->color = -1; }, transfer},
        {"filter 9", true, [](OMRecipeJPEG &r) { r.monochrome->filter = 9; }, transfer},
        {"filter -1", true, [](OMRecipeJPEG &r) { r.monochrome->filter = -1; }, transfer},
        {"lowest filter", true,
         [](OMRecipeJPEG &r) { r.monochrome->filter = std::numeric_limits<int64_t>::min(); }, transfer},
        {"strength 4", true, [](OMRecipeJPEG &r) { r.monochrome->strength = 4; }, transfer},
        {"strength -1", true, [](OMRecipeJPEG &r) { r.monochrome->strength = -1; }, transfer},
        {"grain 4", true, [](OMRecipeJPEG &r) { r.monochrome->grain = 4; }, transfer},
        {"grain -1", true, [](OMRecipeJPEG &r) { r.monochrome->grain = -1; }, transfer},
        {"monochrome shading 6", true, [](OMRecipeJPEG &r) { r.shading = 6; }, unsupported},
        {"monochrome midtone -8", true, [](OMRecipeJPEG &r) { r.tone.midtone = -8; }, unsupported},
        {"blank monochrome name", true, [](OMRecipeJPEG &) {}, invalid, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh recipe is built for each row, so changes do not pile up from one case to the
        // next.
        OMRecipeJPEG recipe = c.monochrome ? decodedMonochromeRecipe() : decodedColourRecipe();
        c.change(recipe);
        const auto converted = cameraRecipe(recipe, c.name, kId);
        ASSERT_FALSE(converted.ok());
        EXPECT_EQ(converted.error(), c.error);
    }
}

TEST(CameraSettingsTextTest, ConversionKeepsTheFirst80Characters)
{
    // The two letters show which end is cut: of 100 characters all 60 a's and the first 20 z's
    // remain. Conversion shortens a long name, where the file readers refuse it.
    const QString letters = QString(60, u'a') + QString(40, u'z');
    const auto converted = cameraRecipe(decodedColourRecipe(), letters, kId);
    ASSERT_TRUE(converted.ok());
    EXPECT_EQ(converted->name(), QString(60, u'a') + QString(20, u'z'));

    QString combined;
    // The result has 100 characters in 200 code units. A cut at 80 code units would leave just 40
    // characters, so the limit has to be applied to whole characters.
    for (int i = 0; i < 100; ++i)
        combined += QStringLiteral("o\u0308");
    const auto mono = cameraRecipe(decodedMonochromeRecipe(), combined, kId);
    ASSERT_TRUE(mono.ok());
    EXPECT_EQ(mono->name(), combined.left(160)); // 80 characters of two code units each

    // The cut comes before the name rule: trailing spaces past 80 characters are dropped, leading
    // ones kept.
    const QString spaced = QString(3, u' ') + QString(77, u'q') + QString(10, u' ');
    // Three spaces and 77 letters fill the 80 characters exactly, so the cut removes the ten
    // trailing spaces and nothing else. The leading spaces remain because the name is not trimmed.
    EXPECT_EQ(cameraRecipe(decodedColourRecipe(), spaced, kId)->name(), spaced.left(80));
}
