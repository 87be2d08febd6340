// fuzz_seeds DIR: writes seed inputs for four fuzzers into DIR/<target>/, built by the tests'
// fixture code: equipment catalogue documents (valid, and each broken in one rule), public recipe
// list pages and cache files (colour, monochrome, without settings, with a next page), and JPEG
// files whose Exif block carries the equipment and date values in their own types and in wrong
// ones, in both byte orders, plus a PNG without Exif.
#include "metadata/EquipmentCatalogueFixture.h"
#include "recipe/PublicRecipeCacheFile.h"
#include "recipe/PublicRecipeTestData.h"
#include "support/JpegFixtureBuilder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

using namespace mirvak;
using test::JpegFixtureBuilder;
using test::TiffIfd;

namespace {

// Cleared by the first failed write and never set again, so one bad seed does not stop the others
// but still makes main return 1.
bool ok = true;

// Makes DIR/<target>/ on demand, so the callers need no setup, and replaces a file left there by
// an earlier run.
void write(const QDir &dir, const QString &target, const QString &name, const QByteArray &bytes)
{
    const QString folder = dir.filePath(target);
    QDir().mkpath(folder);
    QFile file(folder + u'/' + name);
    // A short write counts as a failure just like a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz_seeds: cannot write %s/%s\n", qPrintable(folder), qPrintable(name));
        ok = false;
    }
}

// Each variant is a copy of a catalogue with one change, so a document differs from its valid base
// in one place. `small` itself stays untouched, because the text edits at the end start from it
// again.
void equipmentSeeds(const QDir &dir)
{
    const QString target = QStringLiteral("equipment_catalogue");
    test::SmallCatalogue small;
    write(dir, target, QStringLiteral("small.json"), test::catalogueJson(small.catalogue));

    EquipmentBlueprints::Catalogue rich = small.catalogue;
    rich.cameras.front().sourceUrl = QStringLiteral("https://example.com/om-1");
    // Extra spaces at the start and inside, with mixed case, give alias matching something to
    // normalise.
    rich.cameras.front().exifAliases.append({QStringLiteral("  om-1   Mark II ")});
    rich.cameras.append(test::entryFor(QStringLiteral("e-m10"), small.cameraPicture,
                                       {QStringLiteral("E-M10"), QStringLiteral("E-M10 MarkII")}));
    rich.lenses.append(test::entryFor(QStringLiteral("m1240"), small.lensPicture,
                                      {QStringLiteral("OLYMPUS M.12-40mm F2.8")}, false));
    write(dir, target, QStringLiteral("rich.json"), test::catalogueJson(rich));

    EquipmentBlueprints::Catalogue plainUrl = rich;
    plainUrl.cameras.front().sourceUrl = QStringLiteral("http://example.com/om-1");
    write(dir, target, QStringLiteral("http-source.json"), test::catalogueJson(plainUrl));
    EquipmentBlueprints::Catalogue duplicate = rich;
    // back() is the e-m10 entry appended above, so the alias OM-1 lands on a camera other than the
    // first.
    duplicate.cameras.back().exifAliases.append({QStringLiteral("OM-1")});
    write(dir, target, QStringLiteral("duplicate-alias.json"), test::catalogueJson(duplicate));
    EquipmentBlueprints::Catalogue escaping = rich;
    // The path starts under previews/, but its `..` takes it one level up, to
    // /lenses/four-thirds/x.webp.
    escaping.lenses.front().previewAsset = QStringLiteral("/lenses/four-thirds/previews/../x.webp");
    write(dir, target, QStringLiteral("escaping-asset.json"), test::catalogueJson(escaping));
    write(dir, target, QStringLiteral("version-2.json"),
          test::catalogueJson(EquipmentBlueprints::Catalogue{2, rich.cameras, rich.lenses}));
    // The last two seeds are made by editing the JSON text, for shapes the typed catalogue is not
    // used to produce: a version given as a string, a null URL and an unknown key. The patterns
    // must match the writer's spacing exactly; without a match replace() changes nothing and the
    // seed equals small.json.
    QByteArray mistyped = test::catalogueJson(small.catalogue);
    mistyped.replace("\"schemaVersion\":1", "\"schemaVersion\":\"1\"");
    write(dir, target, QStringLiteral("mistyped-version.json"), mistyped);
    QByteArray nullUrl = test::catalogueJson(small.catalogue);
    nullUrl.replace("\"id\":\"om-1\"", "\"id\":\"om-1\",\"sourceUrl\":null,\"extra\":[1,2]");
    write(dir, target, QStringLiteral("null-source.json"), nullUrl);
}

void recipeSeeds(const QDir &dir)
{
    const ColorRecipeSettings colour = test::colourSettings();
    const ColorRecipeSettings mono = test::monoSettings();
    // Built with settings first and stripped afterwards, so the entry keeps the source it was
    // given along with them.
    PublicRecipe withoutSettings = test::verifiedEntry(QStringLiteral("bare"), test::colourSettings({2}));
    withoutSettings.settings.reset();
    PublicRecipe unverified = test::catalogueEntry(QStringLiteral("u"), QStringLiteral("src-u"),
                                                   QStringLiteral("v2"), QStringLiteral("00"), colour);
    PublicRecipe odd = test::verifiedEntry(QStringLiteral("odd"), colour);
    // Both ids hold characters with a meaning in URLs (/ ? # & = and a space), and the title has a
    // tab, which JSON must escape, and quotes outside ASCII. verifiedEntry() has to fill `source`,
    // as it is dereferenced here unchecked.
    odd.source->sourceId = QStringLiteral("a/b?c#d ..");
    odd.source->versionId = QStringLiteral("v&x=1");
    odd.title = QStringLiteral("Harbour & Rain\t“quoted”");
    // The order matters to the mid() calls below: the first two are one colour and one monochrome
    // entry, and index 1 alone is the monochrome one. "colour-again" repeats the settings of
    // "colour" under another id.
    const QList<PublicRecipe> entries{test::verifiedEntry(QStringLiteral("colour"), colour),
                                      test::verifiedEntry(QStringLiteral("mono"), mono),
                                      test::verifiedEntry(QStringLiteral("colour-again"), colour),
                                      withoutSettings,
                                      unverified,
                                      odd};

    const QString page = QStringLiteral("recipe_page");
    write(dir, page, QStringLiteral("last-page.json"), test::pageJson(entries));
    write(dir, page, QStringLiteral("with-next.json"), test::pageJson(entries.mid(0, 2), 2));
    write(dir, page, QStringLiteral("empty.json"), test::pageJson({}));

    const QString cache = QStringLiteral("recipe_cache");
    // A fixed time keeps the files the same from run to run; its 250 ms give the stamp a part
    // below the second.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'700'000'000'250, Qt::UTC);
    write(dir, cache, QStringLiteral("six-entries.json"), PublicRecipeCacheFile::encode(at, entries));
    write(dir, cache, QStringLiteral("empty.json"), PublicRecipeCacheFile::encode(at, {}));
    write(dir, cache, QStringLiteral("one-entry.json"), PublicRecipeCacheFile::encode(at, entries.mid(1, 1)));
}

// Encodes in memory a picture that decoders can really read. The fill is needed because a new
// QImage has undefined pixels.
QByteArray realJpeg(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 50);
    return bytes;
}

void exifSeeds(const QDir &dir)
{
    const QString target = QStringLiteral("exif_properties");
    // Model and DateTime go into the main directory (IFD0) below, the other tags into the Exif
    // one.
    constexpr uint16_t kModel = 0x0110, kDateTime = 0x0132, kExposureTime = 0x829A, kFNumber = 0x829D,
                       kIso = 0x8827, kDateTimeOriginal = 0x9003, kDateTimeDigitized = 0x9004,
                       kExposureBias = 0x9204, kFocalLength = 0x920A, kLensModel = 0xA434;
    const QByteArray image = realJpeg({16, 12});

    JpegFixtureBuilder full;
    full.setImage(image);
    full.ifd0().set(TiffIfd::Entry::ascii(kModel, "E-M10 Mark III  \n"));
    full.ifd0().set(TiffIfd::Entry::ascii(kDateTime, "2024:03:06 10:00:00"));
    full.exifIfd().set(TiffIfd::Entry::ascii(kLensModel, "OLYMPUS M.17mm F1.2"));
    // Rationals are numerator and denominator: 28/10 is f/2.8, and the exposure bias below needs
    // the signed type for -7/10.
    full.exifIfd().set(TiffIfd::Entry::rational(kFNumber, 28, 10));
    full.exifIfd().set(TiffIfd::Entry::rational(kExposureTime, 1, 250));
    full.exifIfd().set(TiffIfd::Entry::shorts(kIso, {200, 0}));
    full.exifIfd().set(TiffIfd::Entry::rational(kFocalLength, 17, 1));
    full.exifIfd().set(TiffIfd::Entry::numeric(kExposureBias, test::tiffSRational, {-7, 10}));
    full.exifIfd().set(TiffIfd::Entry::ascii(kDateTimeOriginal, "2024:03:05 14:22:10"));
    // Well formed, but February has no 30th day, so only a check of the calendar can refuse it.
    full.exifIfd().set(TiffIfd::Entry::ascii(kDateTimeDigitized, "2024:02:30 14:22:10"));
    write(dir, target, QStringLiteral("equipment-and-dates.jpg"), full.build());

    // A copy of the builder with the same tags and image; the order is set before build(), which
    // lays out the bytes.
    JpegFixtureBuilder bigEndian = full;
    bigEndian.exif.order = test::ByteOrder::big;
    write(dir, target, QStringLiteral("big-endian.jpg"), bigEndian.build());

    JpegFixtureBuilder mistyped;
    mistyped.setImage(image);
    // Values a reader must not take at face value: a number as the model, text for the f-number
    // and ISO, an exposure time with a zero denominator, and dates with the wrong separators or no
    // time.
    mistyped.ifd0().set(TiffIfd::Entry::shorts(kModel, {42}));
    mistyped.exifIfd().set(TiffIfd::Entry::ascii(kFNumber, "2.8"));
    mistyped.exifIfd().set(TiffIfd::Entry::rational(kExposureTime, 1, 0));
    mistyped.exifIfd().set(TiffIfd::Entry::ascii(kIso, "200"));
    mistyped.exifIfd().set(TiffIfd::Entry::ascii(kDateTimeOriginal, "2024-03-05 14:22"));
    mistyped.ifd0().set(TiffIfd::Entry::ascii(kDateTime, "2023:12:31"));
    write(dir, target, QStringLiteral("mistyped.jpg"), mistyped.build());

    // Neither an image nor a tag is set, so this is what the builder gives by default.
    JpegFixtureBuilder bare;
    write(dir, target, QStringLiteral("no-image-data.jpg"), bare.build());

    QImage png(5, 4, QImage::Format_RGB32);
    png.fill(Qt::red);
    QByteArray pngBytes;
    QBuffer buffer(&pngBytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    write(dir, target, QStringLiteral("plain.png"), pngBytes);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt takes its own options, such as -platform, out of argv here, so the count below sees only
    // DIR.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    equipmentSeeds(dir);
    recipeSeeds(dir);
    exifSeeds(dir);
    // 1 means some seed was not written; 2 above is kept for wrong usage.
    return ok ? 0 : 1;
}
