/*
 * Checks how equipment entries get from JSON to a usable catalogue: decoding looks at the shape,
 * validation at the rules, and preview loading at the picture files. A new object starts on the
 * built-in catalogue and then reads a snapshot under its root, where the file "current" names the
 * folder holding the document and pictures. The snapshot replaces the catalogue as a whole or not
 * at all. The refresh endpoint used here cannot be reached, so a changed catalogue can come just
 * from disk.
 */
#include "metadata/EquipmentBlueprints.h"

#include "EquipmentCatalogueFixture.h"
#include "support/AwaitTask.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using test::entryFor;
using test::picture;
using Failure = EquipmentFailure;

// Nobody listens on port 9 of the loopback address: a refresh fails at once.
const QUrl kNowhere(QStringLiteral("http://127.0.0.1:9/equipment/v1/catalog.json"));

// Gives each test its own temporary root, without a snapshot, which is deleted when the test ends.
struct CatalogueTest : ::testing::Test {
    QTemporaryDir directory;
    QString root() const { return directory.filePath(QStringLiteral("Equipment-v1")); }

    // A catalogue object that has finished its creation-time snapshot read.
    std::unique_ptr<EquipmentBlueprints> make()
    {
        auto catalogue = std::make_unique<EquipmentBlueprints>(root(), kNowhere);
        // Waits just while a read is running; with none pending the signal would not come and the
        // wait would use up its ten seconds.
        if (catalogue->snapshotLoading()) {
            QSignalSpy loaded(catalogue.get(), &EquipmentBlueprints::snapshotLoaded);
            // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in
            // a function that returns one.
            EXPECT_TRUE(loaded.wait(10'000));
        }
        return catalogue;
    }
};

TEST_F(CatalogueTest, StartsFromTheBuiltInCatalogue)
{
    const auto catalogue = make();
    EXPECT_EQ(catalogue->revision(), 0);
    EXPECT_FALSE(catalogue->isRefreshing());
    EXPECT_FALSE(catalogue->attempted());
    EXPECT_EQ(catalogue->catalogue().schemaVersion, 1);
    EXPECT_FALSE(catalogue->catalogue().cameras.isEmpty());
    EXPECT_FALSE(catalogue->catalogue().lenses.isEmpty());
    // previews() stays empty for built-in entries; image() finds their drawings all the same, as
    // checked below.
    EXPECT_TRUE(catalogue->previews().isEmpty());

    // The exact texts the bodies and lenses write, with their trailing padding.
    const auto om1 = catalogue->entry(QStringLiteral("OM-1            "), true);
    ASSERT_TRUE(om1);
    EXPECT_EQ(om1->id, QStringLiteral("om-1"));
    // The second argument picks the list to search: true for cameras, false for lenses.
    const auto lens = catalogue->entry(QStringLiteral("OLYMPUS M.17mm F1.2"), false);
    ASSERT_TRUE(lens);
    // Every built-in entry has its own drawing.
    for (const auto &entry : catalogue->catalogue().cameras)
        EXPECT_FALSE(catalogue->image(entry, true).isNull()) << entry.id.toStdString();
    for (const auto &entry : catalogue->catalogue().lenses)
        EXPECT_FALSE(catalogue->image(entry, false).isNull()) << entry.id.toStdString();
    // A lens id looked up as a camera has no picture.
    EXPECT_TRUE(catalogue->image(*lens, true).isNull());
}

TEST_F(CatalogueTest, AFailedRefreshKeepsEverythingAndRunsOnce)
{
    const auto catalogue = make();
    // Taken as a copy, so that a change made by the refresh would show up in the comparison below.
    const EquipmentBlueprints::Catalogue before = catalogue->catalogue();
    QSignalSpy revisions(catalogue.get(), &EquipmentBlueprints::revisionChanged);
    QSignalSpy refreshing(catalogue.get(), &EquipmentBlueprints::isRefreshingChanged);

    test::awaitTask(catalogue->refresh());
    EXPECT_TRUE(catalogue->attempted());
    EXPECT_FALSE(catalogue->isRefreshing());
    EXPECT_EQ(catalogue->revision(), 0);
    EXPECT_EQ(catalogue->catalogue(), before);
    EXPECT_EQ(revisions.count(), 0);
    // Stops here on a wrong count, since the next two lines index both signals: refreshing turned
    // on, then off.
    ASSERT_EQ(refreshing.count(), 2);
    EXPECT_TRUE(refreshing.at(0).at(0).toBool());
    EXPECT_FALSE(refreshing.at(1).at(0).toBool());

    // attempted() is true by now, so this call makes no second try, although the first one failed.
    // A refresh that ran would have added two more signals.
    test::awaitTask(catalogue->refresh()); // returns at once
    EXPECT_EQ(refreshing.count(), 2);
    // Nothing but the (absent) snapshot folder's parent was touched.
    EXPECT_TRUE(QDir(root()).isEmpty());
}

// The texts are UTF-16 so that the special spaces and the sharp s reach normalizedModel()
// unchanged.
struct NormalizedCase {
    const char *name;
    const char16_t *text;
    const char16_t *normalized;
};

class NormalizedModelTest : public ::testing::TestWithParam<NormalizedCase>
{
};

TEST_P(NormalizedModelTest, SplitsJoinsAndUpperCases)
{
    EXPECT_EQ(EquipmentBlueprints::normalizedModel(QString::fromUtf16(GetParam().text)),
              QString::fromUtf16(GetParam().normalized));
}

// A run of whitespace becomes one space and the ends are trimmed; the no-break space (U+00A0) and
// the ideographic space (U+3000) count as whitespace too. Full case mapping can lengthen a text:
// the sharp s becomes SS. A text of whitespace alone ends up empty, which the validation below
// refuses as an alias.
INSTANTIATE_TEST_SUITE_P(
    Texts, NormalizedModelTest,
    ::testing::Values(NormalizedCase{"inner_runs", u"om-1   Mark II", u"OM-1 MARK II"},
                      NormalizedCase{"ends_and_tabs", u"\t E-M5MarkIII \n", u"E-M5MARKIII"},
                      NormalizedCase{"no_break_and_ideographic_spaces", u"E-P3\u00A0\u3000x", u"E-P3 X"},
                      NormalizedCase{"whitespace_only", u" \t\r\n", u""},
                      NormalizedCase{"full_case_mapping", u"straße", u"STRASSE"}),
    [](const auto &info) { return std::string(info.param.name); });

// The validation rules, one broken at a time on an otherwise valid catalogue.
struct ValidationCase {
    const char *name;
    // Applied to a fresh copy of the small valid catalogue, so the result comes from this edit
    // alone.
    std::function<void(EquipmentBlueprints::Catalogue &)> edit;
    // Empty when the edited catalogue still has to pass, which marks the accepted side of a limit.
    std::optional<Failure> expected;
};

class ValidateTest : public ::testing::TestWithParam<ValidationCase>
{
};

// With several rules broken, the earliest one decides. The case bad_url_after_earlier_rule has
// both an http source and a model of 501 characters; it gives cannotParseResponse and not badURL,
// so the model length is checked before the source URL.
TEST_P(ValidateTest, AppliesTheRulesInOrder)
{
    test::SmallCatalogue small;
    EquipmentBlueprints::Catalogue catalogue = small.catalogue;
    GetParam().edit(catalogue);
    EXPECT_EQ(EquipmentBlueprints::validate(catalogue), GetParam().expected);
}

// Returns a reference, so an edit through it changes the catalogue itself. The camera list must
// not be empty.
EquipmentBlueprints::Entry &camera(EquipmentBlueprints::Catalogue &c)
{
    return c.cameras.front();
}

// Numbers the ids, aliases and picture bytes, so no duplicate rule can be hit within one list and
// the count alone decides. A camera list and a lens list made this way share ids and aliases,
// which is allowed.
QList<EquipmentBlueprints::Entry> manyEntries(int count, bool camera)
{
    QList<EquipmentBlueprints::Entry> entries;
    for (int i = 0; i < count; ++i)
        entries.append(entryFor(QStringLiteral("e%1").arg(i), QByteArray::number(i),
                                {QStringLiteral("A %1").arg(i)}, camera));
    return entries;
}

// Limits are tested on both sides: 600 + 400 entries pass and 600 + 401 do not, so the limit of
// 1000 is for both lists together. Id length counts graphemes: 119 letters plus an e with a
// combining accent are 121 UTF-16 units but 120 graphemes, and pass. Ids and aliases must be
// unique within a list, not across the two. Aliases are compared in normalised form, so " om-1 "
// clashes with the OM-1 already there. A camera may use a preview path from the lens folder.
INSTANTIATE_TEST_SUITE_P(
    Rules, ValidateTest,
    ::testing::Values(
        ValidationCase{"valid", [](auto &) {}, std::nullopt},
        ValidationCase{"schema_2", [](auto &c) { c.schemaVersion = 2; }, Failure::cannotParseResponse},
        ValidationCase{"no_lenses", [](auto &c) { c.lenses.clear(); }, Failure::cannotParseResponse},
        ValidationCase{"entries_600_400", [](auto &c) { c.cameras = manyEntries(600, true); c.lenses = manyEntries(400, false); }, std::nullopt},
        ValidationCase{"entries_600_401", [](auto &c) { c.cameras = manyEntries(600, true); c.lenses = manyEntries(401, false); }, Failure::cannotParseResponse},
        ValidationCase{"empty_id", [](auto &c) { camera(c).id.clear(); }, Failure::cannotParseResponse},
        ValidationCase{"id_120_graphemes", [](auto &c) { camera(c).id = QString(119, u'a') + QStringLiteral("e\u0301"); }, std::nullopt},
        ValidationCase{"id_121", [](auto &c) { camera(c).id = QString(121, u'a'); }, Failure::cannotParseResponse},
        ValidationCase{"duplicate_camera_id", [](auto &c) { auto e = camera(c); e.exifAliases = {{QStringLiteral("X")}}; c.cameras.append(e); }, Failure::cannotParseResponse},
        ValidationCase{"same_id_on_camera_and_lens", [](auto &c) { c.lenses.front().id = camera(c).id; }, std::nullopt},
        ValidationCase{"no_preview_asset", [](auto &c) { camera(c).previewAsset.reset(); }, Failure::cannotParseResponse},
        ValidationCase{"lens_prefix_in_camera_list", [](auto &c) { camera(c).previewAsset = QStringLiteral("/lenses/four-thirds/previews/a.webp"); }, std::nullopt},
        ValidationCase{"other_prefix", [](auto &c) { camera(c).previewAsset = QStringLiteral("/Cameras/previews/a.webp"); }, Failure::cannotParseResponse},
        ValidationCase{"dot_dot", [](auto &c) { camera(c).previewAsset = QStringLiteral("/cameras/previews/../a.webp"); }, Failure::cannotParseResponse},
        ValidationCase{"query", [](auto &c) { camera(c).previewAsset = QStringLiteral("/cameras/previews/a.webp?x"); }, Failure::cannotParseResponse},
        ValidationCase{"percent", [](auto &c) { camera(c).previewAsset = QStringLiteral("/cameras/previews/%2e.webp"); }, Failure::cannotParseResponse},
        ValidationCase{"png_suffix", [](auto &c) { camera(c).previewAsset = QStringLiteral("/cameras/previews/a.png"); }, Failure::cannotParseResponse},
        ValidationCase{"no_hash", [](auto &c) { camera(c).previewSha256.reset(); }, Failure::cannotParseResponse},
        ValidationCase{"upper_case_hash", [](auto &c) { camera(c).previewSha256 = camera(c).previewSha256->toUpper(); }, Failure::cannotParseResponse},
        ValidationCase{"short_hash", [](auto &c) { camera(c).previewSha256->chop(1); }, Failure::cannotParseResponse},
        ValidationCase{"model_500", [](auto &c) { camera(c).model = QString(500, u'm'); }, std::nullopt},
        ValidationCase{"model_501", [](auto &c) { camera(c).model = QString(501, u'm'); }, Failure::cannotParseResponse},
        ValidationCase{"aliases_100", [](auto &c) { camera(c).exifAliases.clear(); for (int i = 0; i < 100; ++i) camera(c).exifAliases.append({QString::number(i)}); }, std::nullopt},
        ValidationCase{"aliases_101", [](auto &c) { camera(c).exifAliases.clear(); for (int i = 0; i < 101; ++i) camera(c).exifAliases.append({QString::number(i)}); }, Failure::cannotParseResponse},
        ValidationCase{"http_source", [](auto &c) { camera(c).sourceUrl = QStringLiteral("http://example.com/om-1"); }, Failure::badURL},
        ValidationCase{"source_without_host", [](auto &c) { camera(c).sourceUrl = QStringLiteral("https:///om-1"); }, Failure::badURL},
        ValidationCase{"https_source", [](auto &c) { camera(c).sourceUrl = QStringLiteral("https://example.com/om-1"); }, std::nullopt},
        ValidationCase{"bad_url_after_earlier_rule", [](auto &c) { camera(c).sourceUrl = QStringLiteral("http://x"); camera(c).model = QString(501, u'm'); }, Failure::cannotParseResponse},
        ValidationCase{"blank_alias", [](auto &c) { camera(c).exifAliases = {{QStringLiteral("  ")}}; }, Failure::cannotParseResponse},
        ValidationCase{"aliases_equal_when_normalised", [](auto &c) { auto e = entryFor(QStringLiteral("two"), "2", {QStringLiteral(" om-1 ")}); c.cameras.append(e); }, Failure::cannotParseResponse},
        ValidationCase{"same_alias_on_camera_and_lens", [](auto &c) { c.lenses.front().exifAliases = {{QStringLiteral("OM-1")}}; }, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EquipmentCatalogueDecodeTest, RequiredKeysAndTypesDecideAndOptionalNullsAreAbsent)
{
    test::SmallCatalogue small;
    // Round trip: writing the small catalogue as JSON and reading it back must give an equal
    // value.
    const auto decoded = EquipmentBlueprints::decodeCatalogue(test::catalogueJson(small.catalogue));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, small.catalogue);

    // A null optional key counts as absent and an unknown key is skipped. The empty lens list
    // decodes as well, although validate() refuses it: decoding judges the shape, not the rules.
    const auto withNull = EquipmentBlueprints::decodeCatalogue(
        R"({"schemaVersion":1,"cameras":[{"id":"a","model":"A","exifAliases":[],"sourceUrl":null,"extra":3}],"lenses":[]})");
    ASSERT_TRUE(withNull);
    EXPECT_FALSE(withNull->cameras.front().sourceUrl);

    // One defect per text: a missing schema version, a version that is a string or not a whole
    // number, a camera without exifAliases, an alias value of the wrong type, an optional hash
    // given as a number, an array at the top, and text that is not JSON. The hash case shows that
    // an optional key may be missing or null but not of the wrong type.
    const char *broken[] = {
        R"({"cameras":[],"lenses":[]})",
        R"({"schemaVersion":"1","cameras":[],"lenses":[]})",
        R"({"schemaVersion":1.5,"cameras":[],"lenses":[]})",
        R"({"schemaVersion":1,"cameras":[{"id":"a","model":"A"}],"lenses":[]})",
        R"({"schemaVersion":1,"cameras":[{"id":"a","model":"A","exifAliases":[{"value":3}]}],"lenses":[]})",
        R"({"schemaVersion":1,"cameras":[{"id":"a","model":"A","exifAliases":[],"previewSha256":7}],"lenses":[]})",
        R"([1,2])",
        "not json",
    };
    for (const char *text : broken)
        EXPECT_FALSE(EquipmentBlueprints::decodeCatalogue(text)) << text;
}

TEST(EquipmentCatalogueLookupTest, MatchesNormalisedAliasesInListOrder)
{
    QTemporaryDir directory;
    test::SmallCatalogue small;
    // Together with the prepend below, the camera order becomes first, om-1, second.
    small.catalogue.cameras.append(entryFor(QStringLiteral("second"), "x", {QStringLiteral("OM-1X")}));
    small.catalogue.cameras.prepend(
        entryFor(QStringLiteral("first"), "y", {QStringLiteral("E-M10   mark iii")}));
    // Serialised now, while the two added entries still carry the hashes of "x" and "y"; the later
    // edits to the catalogue do not reach this document.
    const QByteArray document = test::catalogueJson(small.catalogue);
    // Installed as the active snapshot, so the lookup runs over this catalogue.
    const QString root = directory.filePath(QStringLiteral("Equipment-v1"));
    const QString name = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000ABCD");
    test::writeSnapshot(root, name, document, {small.cameraPicture, small.lensPicture, "x", "y"});
    // This file makes the folder the active snapshot. It stays in place for the second half of the
    // test, which rewrites the folder under the same name.
    test::writeFile(root + QStringLiteral("/current"), name.toUtf8());
    // "x" and "y" are not pictures: that snapshot must fail to load.
    EquipmentBlueprints failing(root, kNowhere);
    // The read reports back through the event loop, which runs inside wait(), so a spy attached
    // after construction does not miss the signal.
    QSignalSpy loaded(&failing, &EquipmentBlueprints::snapshotLoaded);
    ASSERT_TRUE(loaded.wait(10'000));
    // Two undecodable pictures reject the whole snapshot, including the entries whose pictures are
    // good.
    EXPECT_NE(failing.catalogue(), small.catalogue);

    // Lookup rules checked on the built-in catalogue shape, through a valid snapshot.
    small.catalogue.cameras[0].previewSha256 = EquipmentBlueprints::sha256Hex(small.cameraPicture);
    // Indexes 0 and 2 are the two added entries. They now share the camera picture with om-1, so
    // two files are enough for the four entries.
    small.catalogue.cameras[2].previewSha256 = EquipmentBlueprints::sha256Hex(small.cameraPicture);
    test::writeSnapshot(root, name, test::catalogueJson(small.catalogue),
                        {small.cameraPicture, small.lensPicture});
    EquipmentBlueprints catalogue(root, kNowhere);
    // Waits for catalogueChanged and not snapshotLoaded, since the latter is also emitted for a
    // snapshot that was refused.
    QSignalSpy changed(&catalogue, &EquipmentBlueprints::catalogueChanged);
    ASSERT_TRUE(changed.wait(10'000));
    ASSERT_EQ(catalogue.catalogue(), small.catalogue);
    // Installing a snapshot from disk does not raise the revision, even though the catalogue has
    // changed.
    EXPECT_EQ(catalogue.revision(), 0);

    // Both the query and the stored alias normalise to "E-M10 MARK III", so case and the number of
    // spaces do not matter.
    EXPECT_EQ(catalogue.entry(QStringLiteral("e-m10  MARK   III"), true)->id, QStringLiteral("first"));
    EXPECT_FALSE(catalogue.entry(QStringLiteral("E-M10MarkIII"), true)); // spaces separate pieces
    // A photo without a model text simply has no entry.
    EXPECT_FALSE(catalogue.entry(std::nullopt, true));
    EXPECT_FALSE(catalogue.entry(QStringLiteral("OM-1"), false)); // lenses only
    EXPECT_EQ(catalogue.entry(QStringLiteral("OM-1"), true)->id, QStringLiteral("om-1"));
    // A downloaded entry shows its downloaded preview, scaled no further than it is.
    const QImage preview = catalogue.image(*catalogue.entry(QStringLiteral("OM-1"), true), true);
    EXPECT_EQ(preview.size(), QSize(40, 30));
}

TEST(EquipmentCatalogueSnapshotTest, CurrentMustBeExactlyAUuidOfARegularFile)
{
    test::SmallCatalogue small;
    const QByteArray document = test::catalogueJson(small.catalogue);
    const QString name = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000ABCD");
    struct Case {
        const char *what;
        QByteArray current;
        bool installs;
    };
    // The content is neither trimmed nor interpreted. A UUID parser such as QUuid would accept the
    // braces, and trimming would hide the line break, so the text itself has to have the exact
    // form.
    const Case cases[] = {
        {"exact", name.toUtf8(), true},
        {"lower case", name.toLower().toUtf8(), false}, // names another (missing) folder on Linux
        {"line break", name.toUtf8() + '\n', false},
        {"braces", '{' + name.toUtf8() + '}', false},
        {"path", "../" + name.toUtf8(), false},
    };
    for (const Case &c : cases) {
        // A new directory per case, so that a snapshot from the previous round cannot stand in for
        // a refused one.
        QTemporaryDir directory;
        const QString root = directory.filePath(QStringLiteral("Equipment-v1"));
        test::writeSnapshot(root, name, document, {small.cameraPicture, small.lensPicture});
        test::writeFile(root + QStringLiteral("/current"), c.current);
        EquipmentBlueprints catalogue(root, kNowhere);
        // Emitted whether or not the snapshot was accepted, so it marks the end of the read; the
        // comparison below tells the outcome.
        QSignalSpy loaded(&catalogue, &EquipmentBlueprints::snapshotLoaded);
        ASSERT_TRUE(loaded.wait(10'000));
        EXPECT_EQ(catalogue.catalogue() == small.catalogue, c.installs) << c.what;
    }
}

TEST(EquipmentCatalogueSnapshotTest, DocumentLimitIsTwoMillionBytes)
{
    test::SmallCatalogue small;
    QByteArray document = test::catalogueJson(small.catalogue);
    // The limit is inclusive: 2,000,000 bytes still load and one more byte is refused.
    for (qint64 size : {qint64(2'000'000), qint64(2'000'001)}) {
        QTemporaryDir directory;
        const QString root = directory.filePath(QStringLiteral("Equipment-v1"));
        const QString name = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000ABCD");
        // Pads to the exact size without changing what the JSON means, so the size is the one
        // difference between the two rounds.
        QByteArray padded = document + QByteArray(size - document.size(), ' '); // JSON allows trailing space
        test::writeSnapshot(root, name, padded, {small.cameraPicture, small.lensPicture});
        test::writeFile(root + QStringLiteral("/current"), name.toUtf8());
        EquipmentBlueprints catalogue(root, kNowhere);
        QSignalSpy loaded(&catalogue, &EquipmentBlueprints::snapshotLoaded);
        ASSERT_TRUE(loaded.wait(10'000));
        EXPECT_EQ(catalogue.catalogue() == small.catalogue, size == 2'000'000) << size;
    }
}

TEST(EquipmentCataloguePreviewTest, PictureSidesAreOneTo4096AndKeptSmall)
{
    struct Case {
        QSize size;
        bool loads;
    };
    // Both ends of the allowed range, and each side one over the limit on its own, so width and
    // height have to be checked separately.
    for (const Case c :
         {Case{{4096, 4096}, true}, Case{{4097, 10}, false}, Case{{10, 4097}, false}, Case{{1, 1}, true}}) {
        QTemporaryDir directory;
        const QByteArray bytes = picture(c.size);
        // The camera and the lens refer to the same bytes and therefore to one file, because
        // previews are stored under the SHA-256 of their content.
        EquipmentBlueprints::Catalogue catalogue{
            1, {entryFor(QStringLiteral("a"), bytes)}, {entryFor(QStringLiteral("b"), bytes, {}, false)}};
        test::writeFile(directory.filePath(EquipmentBlueprints::sha256Hex(bytes)), bytes);
        const auto previews = EquipmentBlueprints::loadPreviews(catalogue, directory.path());
        // Stops on a mismatch, as the lines below read the previews or the error depending on the
        // same flag.
        ASSERT_EQ(previews.ok(), c.loads) << c.size.width() << "x" << c.size.height();
        if (c.loads) {
            ASSERT_EQ(previews->size(), 1); // the shared picture once
            const QImage image = previews->begin().value();
            // The side limit is for the file; what is kept in memory is scaled down to
            // kPreviewSide, so a picture of 4096 by 4096 is not held at full size.
            EXPECT_LE(std::max(image.width(), image.height()), EquipmentBlueprints::kPreviewSide);
        } else {
            EXPECT_EQ(previews.error(), Failure::cannotDecodeContentData);
        }
    }
    QTemporaryDir directory;
    // The file's name matches its content here, so the hash check passes and the failure comes
    // from decoding.
    const QByteArray text = "not a picture";
    EquipmentBlueprints::Catalogue catalogue{
        1, {entryFor(QStringLiteral("a"), text)}, {entryFor(QStringLiteral("b"), text, {}, false)}};
    test::writeFile(directory.filePath(EquipmentBlueprints::sha256Hex(text)), text);
    EXPECT_EQ(EquipmentBlueprints::loadPreviews(catalogue, directory.path()).error(),
              Failure::cannotDecodeContentData);
    // A missing file is the file system's failure; a changed one a hash mismatch.
    test::writeFile(directory.filePath(EquipmentBlueprints::sha256Hex(text)), "changed");
    // A changed file gives the same error as an undecodable one; after the removal below, the
    // missing file gives fileSystem instead.
    EXPECT_EQ(EquipmentBlueprints::loadPreviews(catalogue, directory.path()).error(),
              Failure::cannotDecodeContentData);
    QFile::remove(directory.filePath(EquipmentBlueprints::sha256Hex(text)));
    EXPECT_EQ(EquipmentBlueprints::loadPreviews(catalogue, directory.path()).error(), Failure::fileSystem);
}

TEST(EquipmentCataloguePreviewTest, FilesUpToTwoMillionAndFortyMillionInAll)
{
    QTemporaryDir directory;
    // 20 distinct pictures of exactly 2,000,000 bytes: 40,000,000 in all.
    EquipmentBlueprints::Catalogue catalogue;
    // The red value differs in each round, from 0 to 190, which gives 20 different hashes. Equal
    // pictures would share one file and miss the total.
    for (int i = 0; i < 20; ++i) {
        const QByteArray bytes = picture({8, 8}, QColor(i * 10, 0, 0), 2'000'000);
        test::writeFile(directory.filePath(EquipmentBlueprints::sha256Hex(bytes)), bytes);
        catalogue.cameras.append(
            entryFor(QStringLiteral("c%1").arg(i), bytes, {QStringLiteral("C%1").arg(i)}));
    }
    // Repeats the first camera's picture. It must be counted once: counted twice, the total would
    // be 42,000,000 and the load would fail.
    catalogue.lenses.append(catalogue.cameras.front());
    EXPECT_TRUE(EquipmentBlueprints::loadPreviews(catalogue, directory.path()).ok());

    // A small picture is enough, because the total already sits exactly on the limit.
    const QByteArray extra = picture({8, 8}, Qt::green);
    test::writeFile(directory.filePath(EquipmentBlueprints::sha256Hex(extra)), extra);
    catalogue.lenses.append(entryFor(QStringLiteral("extra"), extra, {}, false));
    EXPECT_EQ(EquipmentBlueprints::loadPreviews(catalogue, directory.path()).error(),
              Failure::dataLengthExceedsMaximum);

    QTemporaryDir other;
    // One byte over the limit for a single file, with the total far below 40,000,000. The error is
    // cannotDecodeContentData, so the two limits can be told apart.
    const QByteArray big = picture({8, 8}, Qt::blue, 2'000'001);
    test::writeFile(other.filePath(EquipmentBlueprints::sha256Hex(big)), big);
    EquipmentBlueprints::Catalogue oversized{
        1, {entryFor(QStringLiteral("a"), big)}, {entryFor(QStringLiteral("b"), big, {}, false)}};
    EXPECT_EQ(EquipmentBlueprints::loadPreviews(oversized, other.path()).error(),
              Failure::cannotDecodeContentData);
}

TEST(EquipmentCataloguePreviewTest, PreviewUrlTakesTheEndpointOriginAndTheAssetAsPath)
{
    // The endpoint carries a port, a base path and a query. The scheme, host and port are kept,
    // while the path and query are dropped.
    const QUrl endpoint(QStringLiteral("https://maker.example:8443/base/equipment/v1/catalog.json?x=1"));
    const auto url = EquipmentBlueprints::previewUrl(endpoint, QStringLiteral("/cameras/previews/om 1.webp"));
    ASSERT_TRUE(url);
    EXPECT_EQ(url->toString(QUrl::FullyEncoded),
              QStringLiteral("https://maker.example:8443/cameras/previews/om%201.webp"));
    // Text that would change the host when resolved stays a path.
    const auto tricky =
        EquipmentBlueprints::previewUrl(endpoint, QStringLiteral("//evil.example/cameras/previews/a.webp"));
    ASSERT_TRUE(tricky);
    // In a relative reference two leading slashes introduce a host, so resolving this text against
    // the endpoint would replace the host. Setting it as the path keeps the endpoint's own.
    EXPECT_EQ(tricky->host(), QStringLiteral("maker.example"));
}

} // namespace
} // namespace mirvak
