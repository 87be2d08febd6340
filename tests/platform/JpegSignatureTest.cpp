#include "platform/JpegSignature.h"
#include "platform/OpenedFile.h"

#include "support/TestNames.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

struct SignatureCase {
    const char *label;
    QByteArray bytes;
    bool jpeg;
};

class JpegSignatureTest : public testing::TestWithParam<SignatureCase>
{
};

// The bytes, the same bytes as a span, and a file holding them all give the same answer.
TEST_P(JpegSignatureTest, TellsAJpegByItsFirstThreeBytes)
{
    const SignatureCase &c = GetParam();
    EXPECT_EQ(JpegSignature::startsWith(c.bytes), c.jpeg);
    EXPECT_EQ(JpegSignature::startsWith(std::span<const uint8_t>(
                  reinterpret_cast<const uint8_t *>(c.bytes.constData()), size_t(c.bytes.size()))),
              c.jpeg);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(c.bytes), c.bytes.size());
    out.close();
    Result<OpenedFile, OpenedFile::Error> file = OpenedFile::open(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(JpegSignature::startsFile(file.value()), c.jpeg);
    EXPECT_EQ(file.value().bytesRead(), std::min<qint64>(c.bytes.size(), 3)); // never more than three
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JpegSignatureTest,
    testing::Values(
        SignatureCase{"start of image and a marker", QByteArray("\xFF\xD8\xFF", 3), true},
        SignatureCase{"followed by a header", QByteArray("\xFF\xD8\xFF\xE1\x00\x10 Exif", 11), true},
        SignatureCase{"start of image alone", QByteArray("\xFF\xD8", 2), false},
        SignatureCase{"no marker after the start of image", QByteArray("\xFF\xD8\x00\xFF", 4), false},
        SignatureCase{"end of image first", QByteArray("\xFF\xD9\xFF", 3), false},
        SignatureCase{"fill byte first", QByteArray("\xFF\xFF\xD8\xFF", 4), false},
        SignatureCase{"PNG", QByteArray("\x89PNG\r\n\x1A\n", 8), false},
        SignatureCase{"empty", QByteArray(), false}),
    [](const auto &info) { return test::nameFromLabel(info.param.label); });

} // namespace
} // namespace mirvak
