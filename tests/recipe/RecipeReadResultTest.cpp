// The read result: files on disk (in a temporary folder) turned into settings or a message.
#include "recipe/RecipeReadResult.h"
#include "recipe/RecipeFixtureExpectation.h"
#include "support/FifoFixture.h"
#include "support/JpegFixtureBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <functional>
#include <optional>

namespace mirvak::test {
namespace {

using Failure = OMRecipeJPEG::Failure;

// The expected messages are spelled out in full, so a change of wording on the reader's side fails
// these tests until both places agree. The 30 MB in this text means 30,000,000 bytes, as the two
// boundary tests below pin down.
const QString kTooLargeText = QStringLiteral("此版本支援 30 MB 以內的 JPEG 配方讀取。相片仍可正常瀏覽。");
const QString kNotJpegText = QStringLiteral("此版本僅從 JPEG 讀取配方；其他格式仍可瀏覽。");
const QString kMissingRecipeText =
    QStringLiteral("相片未包含可支援的 OM SYSTEM／Olympus 配方資料，或輸出時已移除 MakerNote。");
const QString kInvalidMetadataText = QStringLiteral("配方資料不完整或格式尚未支援，無法可靠解析。");
// Read failures put the system's own error description after this prefix. That description varies
// by platform, so tests append qt_error_string() for the expected errno or check the prefix alone.
const QString kReadFailurePrefix = QStringLiteral("讀取失敗：");

// googletest constructs a new fixture object for each test, so each test has its own folder and
// repeated names such as mono.jpg do not collide.
class RecipeReadResultTest : public testing::Test
{
protected:
    QUrl write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // EXPECT is needed here: ASSERT expands to a plain return, which does not compile in a
        // function returning QUrl. After a failed open or write the URL is still returned, so
        // later checks may fail as a consequence.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        // Closing flushes QFile's buffer before the path is handed to a reader.
        file.close();
        return QUrl::fromLocalFile(path);
    }

    QUrl write(const QString &name, const JpegFixtureBuilder &jpeg) { return write(name, jpeg.build()); }

    // The folder and its contents are deleted with this object, so a URL from write() is usable
    // just while the fixture lives.
    QTemporaryDir m_dir;
};

TEST_F(RecipeReadResultTest, ColourPhotoGivesTwelveHuesAndNoMonochromeRecord)
{
    const QUrl url = write(QStringLiteral("colour.jpg"), JpegFixtureBuilder(RecipeFixture::colourRecipe()));
    const RecipeReadResult result = RecipeReadResult::fromFile(url);

    EXPECT_EQ(result.url, url);
    EXPECT_TRUE(result.message.isEmpty()) << result.message.toStdString();
    // Must stop the test on failure, because the next line dereferences the optional.
    ASSERT_TRUE(result.settings.has_value());
    const ColorRecipeSettings &s = *result.settings;
    // Guards the loop below, which indexes colors up to 11.
    ASSERT_EQ(s.colors.size(), 12u);
    const std::array<int64_t, 12> hues = RecipeFixture::colourRecipe().hues;
    for (size_t j = 0; j < 12; ++j) {
        EXPECT_EQ(s.colors[j].index, int64_t(j));
        EXPECT_EQ(s.colors[j].value, hues[j]);
    }
    EXPECT_EQ(s.tone.highlight, -7);
    EXPECT_EQ(s.tone.shadow, 3);
    EXPECT_EQ(s.tone.midtone, 7);
    EXPECT_EQ(s.contrast, -2);
    EXPECT_EQ(s.sharpness, 1);
    EXPECT_EQ(s.shading, -3);
    EXPECT_FALSE(s.monochrome.has_value());
    ASSERT_TRUE(s.whiteBalance.has_value());
    EXPECT_EQ(s.whiteBalance->mode, 2);
    EXPECT_EQ(s.whiteBalance->kelvin, 5300);
    EXPECT_EQ(s.whiteBalance->bracket, (std::vector<int64_t>{-4, 3}));
}

TEST_F(RecipeReadResultTest, MonochromePhotoGivesEmptyHuesAndAMonochromeRecord)
{
    const QUrl url = write(QStringLiteral("mono.jpg"), JpegFixtureBuilder(RecipeFixture::monochromeRecipe()));
    const RecipeReadResult result = RecipeReadResult::fromFile(url);

    EXPECT_TRUE(result.message.isEmpty());
    ASSERT_TRUE(result.settings.has_value());
    EXPECT_TRUE(result.settings->colors.empty());
    ASSERT_TRUE(result.settings->monochrome.has_value());
    EXPECT_EQ(result.settings->monochrome->filter, 3);
    EXPECT_EQ(result.settings->monochrome->strength, 2);
    EXPECT_EQ(result.settings->monochrome->grain, 1);
    // Comparing against an optional makes an absent colour fail as well as a wrong one.
    EXPECT_EQ(result.settings->monochrome->color, std::optional<int64_t>(-4));
    EXPECT_EQ(result.settings->tone.shadow, -5);
    EXPECT_FALSE(result.settings->whiteBalance.has_value());
}

TEST_F(RecipeReadResultTest, MonochromeWithoutToningColourKeepsItAbsent)
{
    JpegFixtureBuilder jpeg(RecipeFixture::monochromeRecipe());
    // Absent must stay distinct from a toning colour of 0: fingerprintJson() gives no result for
    // monochrome settings without the colour, so a default filled in by the reader would hide that
    // state.
    jpeg.cameraSettings().remove(RecipeFixture::toningColorTag);
    const RecipeReadResult result = RecipeReadResult::fromFile(write(QStringLiteral("mono.jpg"), jpeg));
    ASSERT_TRUE(result.settings.has_value());
    ASSERT_TRUE(result.settings->monochrome.has_value());
    EXPECT_FALSE(result.settings->monochrome->color.has_value());
}

// One row of the failure table. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct MessageCase {
    const char *name;
    // A function rather than ready bytes, so the file is built when its test runs.
    std::function<QByteArray()> bytes;
    QString message;
};

// googletest finds this overload through the argument's namespace, so it must stay beside
// MessageCase; otherwise failures print the struct as raw bytes.
void PrintTo(const MessageCase &c, std::ostream *out)
{
    *out << c.name;
}

// Inherits write() and the temporary folder. The base is already a testing::Test, so the parameter
// comes from WithParamInterface instead of TestWithParam.
class RecipeReadResultMessageTest : public RecipeReadResultTest,
                                    public testing::WithParamInterface<MessageCase>
{
};

TEST_P(RecipeReadResultMessageTest, GivesTheFailuresText)
{
    // The same .jpg name serves all rows, PNG bytes included, so differing messages must come from
    // the content.
    const QUrl url = write(QStringLiteral("photo.jpg"), GetParam().bytes());
    const RecipeReadResult result = RecipeReadResult::fromFile(url);
    EXPECT_EQ(result.url, url);
    EXPECT_FALSE(result.settings.has_value());
    EXPECT_EQ(result.message, GetParam().message);
}

// Starts from the default builder, whose padded output reads successfully in
// ExactlyThirtyMillionBytesAreRead, so a failure can be put down to the single edit.
QByteArray edited(const std::function<void(JpegFixtureBuilder &)> &edit)
{
    JpegFixtureBuilder jpeg;
    edit(jpeg);
    return jpeg.build();
}

// The rows move inwards: content that is not JPEG, then a JPEG lacking a supported recipe, then
// recipe metadata that is present but inconsistent. The replaced leader is given an explicit
// length of 12 because it ends in three NUL bytes, which a plain C string would lose.
INSTANTIATE_TEST_SUITE_P(
    Failures, RecipeReadResultMessageTest,
    testing::Values(
        MessageCase{"emptyFile", [] { return QByteArray(); }, kNotJpegText},
        MessageCase{"pngFile", [] { return QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001"); },
                    kNotJpegText},
        MessageCase{
            "makerNoteWithAnotherHeader",
            [] { return edited([](auto &j) { j.makerNote().leader = QByteArray("SONY DSC \0\0\0", 12); }); },
            kMissingRecipeText},
        MessageCase{"pictureModeWithoutRecipe",
                    [] {
                        return edited([](auto &j) {
                            // The other camera settings stay in place, so the mode alone has to
                            // lead to the missing-recipe message.
                            j.cameraSettings().entry(RecipeFixture::pictureModeTag).numbers[0] = 2;
                        });
                    },
                    kMissingRecipeText},
        MessageCase{"truncatedMakerNote",
                    [] {
                        return edited([](auto &j) {
                            // The size is taken from the serialised note first, then declared 40
                            // bytes short. The subtraction is unsigned, so the note must be at
                            // least 40 bytes long.
                            const auto size = uint32_t(j.makerNote().serialise().size());
                            j.exifIfd().entry(JpegFixtureBuilder::makerNoteTag).countField = size - 40;
                        });
                    },
                    kInvalidMetadataText},
        MessageCase{"secondExifSegment",
                    [] {
                        return edited([](auto &j) {
                            // Placed ahead of the existing segments: a repeated Exif segment is
                            // rejected as invalid instead of one of the two being picked.
                            j.segments.insert(j.segments.begin(), JpegFixtureBuilder::Segment::exifSegment());
                        });
                    },
                    kInvalidMetadataText}),
    [](const testing::TestParamInfo<MessageCase> &info) { return std::string(info.param.name); });

TEST_F(RecipeReadResultTest, ExactlyThirtyMillionBytesAreRead)
{
    JpegFixtureBuilder jpeg;
    jpeg.padToSize(30'000'000);
    const QUrl url = write(QStringLiteral("large.jpg"), jpeg);
    // Checks the padding itself, since a file of another size would not test the inclusive limit.
    ASSERT_EQ(QFileInfo(url.toLocalFile()).size(), 30'000'000);

    const RecipeReadResult result = RecipeReadResult::fromFile(url);
    EXPECT_TRUE(result.message.isEmpty()) << result.message.toStdString();
    ASSERT_TRUE(result.settings.has_value());
    EXPECT_EQ(result.settings->colors.size(), 12u);
}

TEST_F(RecipeReadResultTest, OneByteMoreGivesTheSizeMessage)
{
    JpegFixtureBuilder jpeg;
    jpeg.padToSize(30'000'001);
    const QUrl url = write(QStringLiteral("larger.jpg"), jpeg);
    ASSERT_EQ(QFileInfo(url.toLocalFile()).size(), 30'000'001);

    const RecipeReadResult result = RecipeReadResult::fromFile(url);
    EXPECT_EQ(result.url, url);
    EXPECT_FALSE(result.settings.has_value());
    EXPECT_EQ(result.message, kTooLargeText);
}

TEST_F(RecipeReadResultTest, SizeIsTestedBeforeTheContent)
{
    // Not a JPEG at all: the size message still wins over the format's.
    const QUrl url = write(QStringLiteral("large.bin"), QByteArray(30'000'001, 'x'));
    EXPECT_EQ(RecipeReadResult::fromFile(url).message, kTooLargeText);
}

TEST_F(RecipeReadResultTest, MissingFileGivesTheReadFailureWithTheSystemsDescription)
{
    const QUrl url = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("absent.jpg")));
    const RecipeReadResult result = RecipeReadResult::fromFile(url);
    EXPECT_EQ(result.url, url);
    EXPECT_FALSE(result.settings.has_value());
    // ENOENT is what opening an absent path reports; its text is looked up at run time to match
    // the machine.
    EXPECT_EQ(result.message, kReadFailurePrefix + qt_error_string(ENOENT));
    // Without this, an empty system description would let the bare prefix pass the comparison
    // above.
    EXPECT_GT(result.message.size(), kReadFailurePrefix.size());
}

TEST_F(RecipeReadResultTest, FolderGivesTheReadFailure)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.jpg")));
    const QUrl url = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("folder.jpg")));
    const RecipeReadResult result = RecipeReadResult::fromFile(url);
    EXPECT_FALSE(result.settings.has_value());
    // The errno is left open here; the prefix and some description after it are enough.
    EXPECT_TRUE(result.message.startsWith(kReadFailurePrefix)) << result.message.toStdString();
    EXPECT_GT(result.message.size(), kReadFailurePrefix.size());
}

TEST_F(RecipeReadResultTest, FifoNamedLikeAPhotoGivesTheReadFailureAtOnce)
{
    // Both states can hang a naive reader: a blocking open waits for a writer, and with an idle
    // writer attached the open succeeds but the read waits for data.
    for (const bool withWriter : {false, true}) {
        SCOPED_TRACE(withWriter ? "a writer attached" : "no writer");
        FifoFixture fifo(m_dir.filePath(QStringLiteral("photo.jpg")));
        ASSERT_TRUE(fifo.isValid());
        if (withWriter) {
            ASSERT_TRUE(fifo.holdWriterOpen());
        }
        const QUrl url = QUrl::fromLocalFile(fifo.path());
        // Stays empty unless the call inside the lambda completes, which the ASSERT below checks
        // before the value is used.
        std::optional<RecipeReadResult> result;
        EXPECT_TRUE(fifo.returnsPromptly([&] { result = RecipeReadResult::fromFile(url); }));
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->url, url);
        EXPECT_FALSE(result->settings.has_value());
        // EINVAL is expected in both passes, so the outcome must not depend on whether a writer is
        // attached.
        EXPECT_EQ(result->message, kReadFailurePrefix + qt_error_string(EINVAL));
        fifo.release();
        // The second pass creates its FIFO at the same path, so this one has to be gone first.
        ASSERT_TRUE(QFile::remove(fifo.path()));
    }
}

TEST(RecipeReadResultMessages, ExactTextPerReaderFailure)
{
    EXPECT_EQ(RecipeReadResult::messageFor(Failure::notJPEG), kNotJpegText);
    EXPECT_EQ(RecipeReadResult::messageFor(Failure::missingRecipe), kMissingRecipeText);
    EXPECT_EQ(RecipeReadResult::messageFor(Failure::invalidMetadata), kInvalidMetadataText);
    EXPECT_TRUE(RecipeReadResult::messageFor(Failure::unsupportedTransfer).startsWith(kReadFailurePrefix));
}

} // namespace
} // namespace mirvak::test
