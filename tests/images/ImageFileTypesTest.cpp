#include "images/ImageFileTypes.h"

#include <gtest/gtest.h>

namespace mirvak {
namespace {

TEST(ImageFileTypesTest, ExtensionsDecideReadableAndRaw)
{
    const struct {
        const char *name;
        bool readable;
        bool raw;
    } cases[] = {
        {"P1010001.JPG", true, false},
        {"photo.jpeg", true, false},
        {"scan.png", true, false},
        {"scan.tif", true, false},
        {"web.webp", true, false},
        {"anim.gif", true, false},
        {"logo.svg", true, false}, // SVG is a kind of XML and of text, and an image
        {"notes.txt", false, false},
        {"data.xml", false, false}, // XML is not made readable by SVG being a kind of it
        {"molecule.xyz", false, false},
        {"blob.bin", false, false},
        {"doc.pdf", false, false},
        {"raw.dng", true, true}, // DNG is a kind of TIFF too, but RAW
        {"RAW.DNG", true, true},
        {"P1010001.ORF", true, true},
        {"DSC_0001.NEF", true, true},
        {"IMG_0001.CR2", true, true},
        {"DSC00001.ARW", true, true},
        {"DSCF0001.RAF", true, true},
        {"P1000001.RW2", true, true},
        {"noextension", false, false},
        {".jpg", false, false}, // a hidden name, no extension
        {"trailing.", false, false},
        {"photo.jpg.txt", false, false},
        {"archive.tar.gz", false, false},
        {"folder.d/file", false, false},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const QString name = QString::fromUtf8(test.name);
        EXPECT_EQ(isSupportedImageFile(name), test.readable);
        EXPECT_EQ(isRawImageFile(name), test.raw);
        // Asked again (now answered from memory): the same.
        EXPECT_EQ(isSupportedImageFile(name), test.readable);
    }
}

TEST(ImageFileTypesTest, PathExtensionIsTheTextAfterTheLastDotOfTheName)
{
    EXPECT_EQ(pathExtension(QStringLiteral("a.b.JPG")), QStringLiteral("JPG"));
    EXPECT_EQ(pathExtension(QStringLiteral(".hidden")), QString());
    EXPECT_EQ(pathExtension(QStringLiteral("name")), QString());
    EXPECT_EQ(pathExtension(QStringLiteral("dir.x/name")), QString());
    EXPECT_EQ(pathExtension(QStringLiteral("/dir.x/name.orf")), QStringLiteral("orf"));
}

} // namespace
} // namespace mirvak
