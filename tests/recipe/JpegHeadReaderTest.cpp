// The head read of the recipe: it stops at the start of scan, and the recipe reader gives the same
// outcome on the head as on the whole file.
#include "recipe/JpegHeadReader.h"
#include "recipe/OMRecipeJPEG.h"
#include "recipe/RecipeReadResult.h"
#include "support/JpegFixtureBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace mirvak::test {
namespace {

using Segment = JpegFixtureBuilder::Segment;

// Reduces a read to its failure, with an empty optional for success, so that two reads can be
// compared with one equality. Two successes compare equal whatever the recipes contain.
std::optional<OMRecipeJPEG::Failure> outcome(const QByteArray &bytes)
{
    // The span only views the array's memory, so bytes must stay alive and unchanged during the
    // call.
    const auto recipe = OMRecipeJPEG::fromData(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())));
    if (recipe)
        return std::nullopt;
    return recipe.error();
}

// Gives -1 when there is no such marker, which is why the caller asserts a positive offset before
// calculating with it.
qsizetype startOfScan(const QByteArray &bytes)
{
    // The fixtures' scan is the only FF DA segment and nothing before it holds FF DA.
    return bytes.indexOf(QByteArray("\xFF\xDA", 2));
}

class JpegHeadReaderTest : public testing::Test
{
protected:
    // Each call uses a new file name, so photos written earlier in the same test stay intact. The
    // QFile closes when it goes out of scope on return, which flushes the data before a reader
    // opens the path.
    QString write(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("photo%1.jpg").arg(++m_count));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    // Belongs to one test's fixture object and deletes the directory with its photos when that
    // object is destroyed.
    QTemporaryDir m_dir;
    int m_count = 0;
};

TEST_F(JpegHeadReaderTest, TheRecipeReadStopsAtTheStartOfScan)
{
    struct Case {
        const char *name;
        std::function<void(JpegFixtureBuilder &)> edit;
    };
    const Case cases[] = {
        {"small headers", [](JpegFixtureBuilder &) {}},
        // Headers far beyond the first block: the walk follows the segment lengths.
        {"large headers",
         [](JpegFixtureBuilder &j) {
             // Adds 240,000 bytes of payload right behind the Exif segment. Each payload stays
             // under the 65,533 bytes that a 16-bit JPEG length, which counts its own two bytes,
             // can describe.
             for (int i = 0; i < 4; ++i)
                 j.segments.insert(j.segments.begin() + long(j.exifSegmentIndex()) + 1,
                                   Segment::withPayload(0xE2, QByteArray(60'000, char('a' + i))));
         }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        JpegFixtureBuilder jpeg;
        test.edit(jpeg);
        jpeg.padToSize(12'000'000); // the scan: 12 MB that the read must never touch
        const QByteArray bytes = jpeg.build();
        const qsizetype scan = startOfScan(bytes);
        ASSERT_GT(scan, 0);

        const QString path = write(bytes);
        Result<OpenedFile, OpenedFile::Error> file = OpenedFile::open(path);
        ASSERT_TRUE(file);
        // The read must go through this same OpenedFile, because its bytesRead() is checked
        // afterwards.
        const RecipeReadResult result =
            RecipeReadResult::fromOpenFile(QUrl::fromLocalFile(path), file.value());
        ASSERT_TRUE(result.settings.has_value()) << result.message.toStdString();
        // At most one block past the start of scan, never the scan itself.
        EXPECT_LE(file.value().bytesRead(), scan + 2 + JpegHeadReader::kBlockBytes);
        // A bound independent of the block size: for a 12,000,000-byte photo it is 600,000 bytes,
        // which leaves room for the large headers but not for the scan.
        EXPECT_LT(file.value().bytesRead(), bytes.size() / 20);
        // Reads again by path alone; both entry points must yield equal settings.
        const RecipeReadResult again = RecipeReadResult::fromFile(QUrl::fromLocalFile(path));
        ASSERT_TRUE(again.settings.has_value());
        EXPECT_EQ(result.settings->toJson(), again.settings->toJson());
    }
}

TEST_F(JpegHeadReaderTest, TheHeadGivesTheSameOutcomeAsTheWholeFile)
{
    struct Case {
        const char *name;
        std::function<QByteArray()> bytes;
    };
    // The returned function runs later, when the case is reached, so it holds its own copy of
    // edit. The tail is made of 0x11 bytes and contains no FF, so it can't be mistaken for a
    // marker.
    const auto edited = [](std::function<void(JpegFixtureBuilder &)> edit) {
        return [edit] {
            JpegFixtureBuilder jpeg;
            edit(jpeg);
            return jpeg.build() + QByteArray(200'000, '\x11'); // garbage after the image
        };
    };
    // Sound, damaged and non-JPEG inputs are mixed because a refusal has to match as well, down to
    // its kind. A length of one is impossible, as the field counts its own two bytes.
    const Case cases[] = {
        {"colour recipe", edited([](auto &) {})},
        {"fill bytes before every marker", edited([](auto &j) {
             for (Segment &segment : j.segments)
                 segment.fillBytes = 3;
         })},
        {"fill bytes across the first block's end", edited([](auto &j) {
             // A run ten bytes longer than a block can't fit inside one, so the walk has to carry
             // on skipping across a block boundary.
             j.segments.at(j.exifSegmentIndex()).fillBytes = int(JpegHeadReader::kBlockBytes) + 10;
         })},
        {"no Exif before the scan", edited([](auto &j) {
             // The Exif segment is moved to the end of the list, not dropped, so the file still
             // contains it in a place where neither read may treat it differently.
             j.segments.erase(j.segments.begin() + long(j.exifSegmentIndex()));
             j.segments.push_back(Segment::exifSegment());
         })},
        {"a stray byte between segments", edited([](auto &j) {
             j.segments.insert(j.segments.begin() + long(j.exifSegmentIndex()) + 1,
                               Segment::raw(QByteArray(1, '\x80')));
         })},
        {"a length of one", edited([](auto &j) { j.segments.front().lengthField = 1; })},
        {"a length past the end",
         [] {
             // Built without the garbage tail of the other cases: 200,000 extra bytes would put
             // the claimed length of 65,535 back inside the file.
             JpegFixtureBuilder j;
             j.segments.pop_back();
             j.segments.back().lengthField = 0xFFFF;
             return j.build();
         }},
        {"cut inside the Exif segment",
         [] {
             JpegFixtureBuilder j;
             // Makes Exif the last segment, so that chopping 40 bytes off the end shortens that
             // segment.
             j.segments.resize(j.exifSegmentIndex() + 1);
             return j.build().chopped(40);
         }},
        {"four bytes", [] { return QByteArray::fromHex("ffd8ffda"); }},
        {"five bytes", [] { return QByteArray::fromHex("ffd8ffda00"); }},
        {"not a JPEG", [] { return QByteArray(300'000, 'x'); }},
        {"empty", [] { return QByteArray(); }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const QByteArray bytes = test.bytes();
        const QString path = write(bytes);
        Result<OpenedFile, OpenedFile::Error> file = OpenedFile::open(path);
        ASSERT_TRUE(file);
        const auto head = JpegHeadReader::read(file.value(), OMRecipeJPEG::kMaximumDataSize);
        // Even for empty or malformed bytes the head read itself succeeds; judging the content is
        // left to the recipe reader.
        ASSERT_TRUE(head);
        // The head must be an unaltered prefix, so that offsets within it are the same as in the
        // file.
        EXPECT_TRUE(bytes.startsWith(*head));
        EXPECT_EQ(outcome(*head), outcome(bytes));
    }
}

} // namespace
} // namespace mirvak::test
