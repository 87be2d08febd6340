// recipe_fixtures DIR: writes a small set of JPEG files that carry a recipe, in every layout the
// reader accepts (both maker-note headers, both byte orders of the Exif block and of the maker note,
// colour and monochrome, with and without white balance and toning colour), plus a few that carry
// none. They seed the recipe reader fuzzer (fuzz/seeds/recipe_reader/) and serve for trying the
// recipe_read tool by hand.
#include "support/JpegFixtureBuilder.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <functional>
#include <vector>

using namespace mirvak::test;

namespace {

struct Fixture {
    const char *name;
    std::function<void(JpegFixtureBuilder &)> edit;
    RecipeFixture recipe;
    MakerNoteHeader header;
};

RecipeFixture monochromeWithoutToningColour()
{
    RecipeFixture r = RecipeFixture::monochromeRecipe();
    r.monochrome->color.reset();
    r.whiteBalance = RecipeFixture::WhiteBalance{1, 0, {0, 0}};
    return r;
}

RecipeFixture colourWithoutWhiteBalance()
{
    RecipeFixture r = RecipeFixture::colourRecipe();
    r.pictureMode = {17, 1};
    r.whiteBalance.reset();
    return r;
}

void bigEndian(JpegFixtureBuilder &j)
{
    j.exif.order = ByteOrder::big;
    j.makerNote().order = ByteOrder::big;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: recipe_fixtures DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "recipe_fixtures: cannot create %s\n", argv[1]);
        return 1;
    }

    const auto omSystem = MakerNoteHeader::omSystem;
    const auto olympus = MakerNoteHeader::olympus;
    const auto colour = RecipeFixture::colourRecipe();
    const auto mono = RecipeFixture::monochromeRecipe();
    const std::vector<Fixture> fixtures = {
        {"colour-omsystem.jpg", [](auto &) {}, colour, omSystem},
        {"colour-olympus-bigendian.jpg", bigEndian, colour, olympus},
        {"colour-exif-bigendian-makernote-littleendian.jpg", [](auto &j) { j.exif.order = ByteOrder::big; },
         colourWithoutWhiteBalance(), omSystem},
        {"monochrome-omsystem.jpg", [](auto &) {}, mono, omSystem},
        {"monochrome-olympus-makernote-bigendian.jpg", [](auto &j) { j.makerNote().order = ByteOrder::big; },
         monochromeWithoutToningColour(), olympus},
        {"colour-moved-values-with-gps.jpg",
         [](auto &j) {
             j.cameraSettings().valuesFirst = true;
             j.gpsIfd().set(TiffIfd::Entry::ascii(0x0001, "N"));
             j.gpsIfd().set(TiffIfd::Entry::numeric(0x0002, tiffRational, {35, 1, 41, 1, 0, 1}));
         },
         colour, omSystem},
        {"no-recipe-picture-mode-2.jpg",
         [](auto &j) { j.cameraSettings().entry(RecipeFixture::pictureModeTag).numbers[0] = 2; }, colour,
         olympus},
        {"no-maker-note.jpg", [](auto &j) { j.exifIfd().remove(JpegFixtureBuilder::makerNoteTag); }, colour,
         omSystem},
    };

    int failures = 0;
    for (const Fixture &fixture : fixtures) {
        JpegFixtureBuilder jpeg(fixture.recipe, fixture.header);
        fixture.edit(jpeg);
        const QString path = dir.filePath(QString::fromLatin1(fixture.name));
        if (!jpeg.writeTo(path)) {
            std::fprintf(stderr, "recipe_fixtures: cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
