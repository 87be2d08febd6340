/*
 * Tests a recipe entry from its JSON form to what is shown for it: decoding and encoding, pages of
 * entries, acceptance of the published digest, matching against a photo, the recipe page address
 * and the white balance text. The decoding and verification cases start from one good entry, apply
 * one edit and check the outcome, so a failing case name points at the rule that broke. The tests
 * share constants but no changing state, so they can run in any order.
 */
#include "PublicRecipeTestData.h"

#include "recipe/PublicRecipe.h"
#include "recipe/PublicRecipePage.h"
#include "support/TestNames.h"

#include <QJsonDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace mirvak {
namespace {

using test::catalogueEntry;
using test::colourSettings;
using test::monoSettings;
using test::verifiedEntry;

// Text that does not parse gives an empty object here, not an error, so a typo in a literal shows
// up later as a failed decode.
QJsonObject parseObject(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Holds every member that the malformed cases below remove or replace, plus an unknown one,
// "extra". These tests never ask this entry for its verified fingerprint, so its digest and its
// settings need not agree.
const char *const kFullEntry = R"({
    "id": "e1", "title": "Warm Film", "extra": [1, 2],
    "source": {
        "sourceId": "r-42", "versionId": "v-7", "revision": 3,
        "author": {"name": "Mei"},
        "settingsFingerprint": {"schemaVersion": "om-profile-settings-raw-v1", "algorithm": "sha256",
                                "scope": "validated-profile-settings", "status": "available",
                                "digest": "5ef2b3f4962408253d2d947a247e87e995e7d39bc3db2be216795cb4b02d48fc"}
    },
    "settings": {"colors": [{"index": 0, "value": 1}], "tone": {"highlight": 1, "shadow": -1, "midtone": 0},
                 "contrast": 0, "sharpness": 1, "shading": 2}
})";

TEST(PublicRecipeJsonTest, DecodesEveryField)
{
    const auto recipe = PublicRecipe::fromJson(parseObject(kFullEntry));
    ASSERT_TRUE(recipe.has_value());
    EXPECT_EQ(recipe->id, "e1");
    EXPECT_EQ(recipe->title, "Warm Film");
    ASSERT_TRUE(recipe->source.has_value());
    EXPECT_EQ(recipe->source->sourceId, "r-42");
    EXPECT_EQ(recipe->source->versionId, "v-7");
    EXPECT_EQ(recipe->source->revision, 3);
    EXPECT_EQ(recipe->source->author.name, "Mei");
    const auto &fingerprint = recipe->source->settingsFingerprint;
    EXPECT_EQ(fingerprint.schemaVersion, "om-profile-settings-raw-v1");
    EXPECT_EQ(fingerprint.algorithm, "sha256");
    EXPECT_EQ(fingerprint.scope, "validated-profile-settings");
    EXPECT_EQ(fingerprint.status, "available");
    EXPECT_EQ(fingerprint.digest,
              QStringLiteral("5ef2b3f4962408253d2d947a247e87e995e7d39bc3db2be216795cb4b02d48fc"));
    ASSERT_TRUE(recipe->settings.has_value());
    ASSERT_EQ(recipe->settings->colors.size(), 1u);
    EXPECT_EQ(recipe->settings->shading, 2);
}

// The round trip is compared in JSON form, between the first encoding and the encoding of what it
// decodes to. The original text cannot be the reference because "extra" is dropped on decoding.
TEST(PublicRecipeJsonTest, EncodingRoundTripsAndLeavesAbsentMembersOut)
{
    const auto recipe = PublicRecipe::fromJson(parseObject(kFullEntry));
    ASSERT_TRUE(recipe.has_value());
    const QJsonObject encoded = recipe->toJson();
    EXPECT_FALSE(encoded.contains("extra"));
    const auto again = PublicRecipe::fromJson(encoded);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->toJson(), encoded);

    PublicRecipe bare = catalogueEntry("b", "s", "v", std::nullopt);
    bare.settings.reset();
    const QJsonObject bareJson = bare.toJson();
    // An absent digest must leave the key out altogether; a null value would still count as
    // contained and fail here.
    EXPECT_FALSE(
        bareJson.value("source").toObject().value("settingsFingerprint").toObject().contains("digest"));
    EXPECT_FALSE(bareJson.contains("settings"));
    bare.source.reset();
    // Comparing the whole object proves that no empty "source" or "settings" is left behind.
    EXPECT_EQ(bare.toJson(), (QJsonObject{{"id", "b"}, {"title", "Recipe b"}}));
}

// Null means absent for source, settings and digest. Required members differ: the nullTitle case
// below must fail to decode.
TEST(PublicRecipeJsonTest, NullOptionalMembersAreAbsent)
{
    const auto recipe =
        PublicRecipe::fromJson(parseObject(R"({"id": "x", "title": "t", "source": null, "settings": null})"));
    ASSERT_TRUE(recipe.has_value());
    EXPECT_FALSE(recipe->source.has_value());
    EXPECT_FALSE(recipe->settings.has_value());

    QJsonObject withNullDigest = parseObject(kFullEntry);
    QJsonObject source = withNullDigest.value("source").toObject();
    QJsonObject fingerprint = source.value("settingsFingerprint").toObject();
    // The nested objects taken out above are copies, so the change has to be put back from the
    // inside out: fingerprint into source, then source into the entry. Without both inserts the
    // entry would keep its old digest.
    fingerprint.insert("digest", QJsonValue::Null);
    source.insert("settingsFingerprint", fingerprint);
    withNullDigest.insert("source", source);
    const auto decoded = PublicRecipe::fromJson(withNullDigest);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_FALSE(decoded->source->settingsFingerprint.digest.has_value());
}

// Each case edits the full entry so that it must no longer decode.
struct MalformedCase {
    const char *name;
    std::function<void(QJsonObject &entry)> edit;
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay in the
// same namespace as the struct. It makes failure messages show the case name instead of raw bytes.
void PrintTo(const MalformedCase &c, std::ostream *os)
{
    *os << c.name;
}

// QJsonObject::value returns a copy, so the edited source has to be inserted again to take effect.
// If the entry had no source object, the edit would start from an empty one.
void editSource(QJsonObject &entry, const std::function<void(QJsonObject &)> &edit)
{
    QJsonObject source = entry.value("source").toObject();
    edit(source);
    entry.insert("source", source);
}

// Nests inside editSource so that both levels are written back: the fingerprint into the source
// here, then the source into the entry there.
void editFingerprint(QJsonObject &entry, const std::function<void(QJsonObject &)> &edit)
{
    editSource(entry, [&](QJsonObject &source) {
        QJsonObject fingerprint = source.value("settingsFingerprint").toObject();
        edit(fingerprint);
        source.insert("settingsFingerprint", fingerprint);
    });
}

class MalformedEntryTest : public ::testing::TestWithParam<MalformedCase>
{
};

// The unedited entry must decode first. Otherwise a broken kFullEntry would make every case pass
// for the wrong reason.
TEST_P(MalformedEntryTest, FailsToDecode)
{
    QJsonObject entry = parseObject(kFullEntry);
    ASSERT_TRUE(PublicRecipe::fromJson(entry).has_value());
    GetParam().edit(entry);
    EXPECT_FALSE(PublicRecipe::fromJson(entry).has_value());
}

// Covers missing required members, wrong types and numbers that are not whole: revision 1.5 is a
// JSON number and still fails. A fault inside an optional member fails the whole entry instead of
// making that member absent. The case names become part of the test names, so they must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedEntryTest,
    ::testing::Values(
        MalformedCase{"missingId", [](QJsonObject &e) { e.remove("id"); }},
        MalformedCase{"numericId", [](QJsonObject &e) { e.insert("id", 5); }},
        MalformedCase{"nullTitle", [](QJsonObject &e) { e.insert("title", QJsonValue::Null); }},
        MalformedCase{"sourceNotObject", [](QJsonObject &e) { e.insert("source", "r-42"); }},
        MalformedCase{"missingVersionId",
                      [](QJsonObject &e) { editSource(e, [](auto &s) { s.remove("versionId"); }); }},
        MalformedCase{"revisionText",
                      [](QJsonObject &e) { editSource(e, [](auto &s) { s.insert("revision", "3"); }); }},
        MalformedCase{"revisionFraction",
                      [](QJsonObject &e) { editSource(e, [](auto &s) { s.insert("revision", 1.5); }); }},
        MalformedCase{
            "authorWithoutName",
            [](QJsonObject &e) { editSource(e, [](auto &s) { s.insert("author", QJsonObject{}); }); }},
        MalformedCase{
            "missingFingerprint",
            [](QJsonObject &e) { editSource(e, [](auto &s) { s.remove("settingsFingerprint"); }); }},
        MalformedCase{"missingStatus",
                      [](QJsonObject &e) { editFingerprint(e, [](auto &f) { f.remove("status"); }); }},
        MalformedCase{"numericDigest",
                      [](QJsonObject &e) { editFingerprint(e, [](auto &f) { f.insert("digest", 1); }); }},
        MalformedCase{"settingsWithoutShading",
                      [](QJsonObject &e) {
                          // As in editSource, this is a copy that must be inserted again after the
                          // removal.
                          QJsonObject settings = e.value("settings").toObject();
                          settings.remove("shading");
                          e.insert("settings", settings);
                      }},
        MalformedCase{"settingsArray", [](QJsonObject &e) { e.insert("settings", QJsonArray{}); }}),
    [](const ::testing::TestParamInfo<MalformedCase> &info) { return std::string(info.param.name); });

// The offset 40 has no relation to the two items, which shows that it is taken from the page and
// not computed from the item count.
TEST(PublicRecipePageTest, DecodesItemsInOrderAndTheNextOffset)
{
    const auto page = PublicRecipePage::fromBytes(test::pageJson(
        {catalogueEntry("a", "s", "v", std::nullopt), catalogueEntry("b", "s", "w", std::nullopt)}, 40));
    ASSERT_TRUE(page.has_value());
    ASSERT_EQ(page->items.size(), 2);
    EXPECT_EQ(page->items[0].id, "a");
    EXPECT_EQ(page->items[1].id, "b");
    EXPECT_EQ(page->next, 40);
}

// The expected next is compared only when the page decodes; the failing cases put nullopt there as
// a filler.
struct PageCase {
    const char *name;
    const char *json;
    bool decodes;
    std::optional<int64_t> next;
};

void PrintTo(const PageCase &c, std::ostream *os)
{
    *os << c.name;
}

class PageDecodingTest : public ::testing::TestWithParam<PageCase>
{
};

// A page is taken whole or not at all. In oneMalformedEntry the second item lacks a title, so the
// good first item is lost with it.
TEST_P(PageDecodingTest, DecodesOrFailsWhole)
{
    const PageCase &c = GetParam();
    const auto page = PublicRecipePage::fromBytes(QByteArray(c.json));
    ASSERT_EQ(page.has_value(), c.decodes);
    if (page) {
        EXPECT_EQ(page->next, c.next);
    }
}

// A missing or null next both decode to no offset, while a missing items array fails. The offset's
// range is not checked at this level: -3 comes through unchanged. Text and fractions are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageDecodingTest,
    ::testing::Values(PageCase{"lastPage", R"({"items": []})", true, std::nullopt},
                      PageCase{"nullNext", R"({"items": [], "next": null})", true, std::nullopt},
                      PageCase{"negativeNext", R"({"items": [], "next": -3})", true, -3},
                      PageCase{"nextAsText", R"({"items": [], "next": "3"})", false, std::nullopt},
                      PageCase{"nextFraction", R"({"items": [], "next": 2.5})", false, std::nullopt},
                      PageCase{"missingItems", R"({"next": 3})", false, std::nullopt},
                      PageCase{"itemsNotArray", R"({"items": {}})", false, std::nullopt},
                      PageCase{"oneMalformedEntry",
                               R"({"items": [{"id": "a", "title": "t"}, {"id": "b"}], "next": 9})", false,
                               std::nullopt},
                      PageCase{"malformedSourceInsideEntry",
                               R"({"items": [{"id": "a", "title": "t", "source": {}}]})", false,
                               std::nullopt},
                      PageCase{"rootArray", R"([{"items": []}])", false, std::nullopt},
                      PageCase{"notJson", R"({"items": [)", false, std::nullopt}),
    [](const ::testing::TestParamInfo<PageCase> &info) { return std::string(info.param.name); });

// --- verifiedFingerprint

const QString kColourDigest =
    QStringLiteral("5ef2b3f4962408253d2d947a247e87e995e7d39bc3db2be216795cb4b02d48fc");

// The edit is applied to an entry that passes verification as it stands, and verified tells
// whether it must still pass afterwards.
struct VerificationCase {
    const char *name;
    std::function<void(PublicRecipe &)> edit;
    bool verified;
};

void PrintTo(const VerificationCase &c, std::ostream *os)
{
    *os << c.name;
}

class VerifiedFingerprintTest : public ::testing::TestWithParam<VerificationCase>
{
};

// The starting entry publishes kColourDigest, which has to be the digest of colourSettings() for
// the withMatchingSettings case to hold.
TEST_P(VerifiedFingerprintTest, AcceptsOnlyCheckedDigests)
{
    PublicRecipe entry = catalogueEntry("e", "src", "ver", kColourDigest);
    GetParam().edit(entry);
    const auto verified = entry.verifiedFingerprint();
    if (GetParam().verified) {
        // Comparing the optional with a plain string also fails when it is empty, so no separate
        // has_value check is needed.
        EXPECT_EQ(verified, kColourDigest);
    } else {
        EXPECT_FALSE(verified.has_value());
    }
}

// Title, source id and version id must not be empty, and the title is judged without its
// surrounding white space. The descriptor strings are compared exactly, including case. The digest
// must be full length and lower case; the trailing line feed case guards against a pattern ending
// in $, which in Perl-style expressions also matches before a final line feed. Settings may be
// absent, but when present they must have a fingerprint equal to the published digest.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerifiedFingerprintTest,
    ::testing::Values(
        VerificationCase{"publishedDigestWithoutSettings", [](PublicRecipe &) {}, true},
        VerificationCase{"withMatchingSettings", [](PublicRecipe &e) { e.settings = colourSettings(); },
                         true},
        VerificationCase{"titleWithSurroundingSpaces", [](PublicRecipe &e) { e.title = "  Warm \n"; }, true},
        VerificationCase{"noSource", [](PublicRecipe &e) { e.source.reset(); }, false},
        VerificationCase{"emptySourceId", [](PublicRecipe &e) { e.source->sourceId.clear(); }, false},
        VerificationCase{"emptyVersionId", [](PublicRecipe &e) { e.source->versionId.clear(); }, false},
        VerificationCase{"titleOnlySpaces", [](PublicRecipe &e) { e.title = " \t\n "; }, false},
        VerificationCase{"otherSchema",
                         [](PublicRecipe &e) {
                             // The digest itself stays unchanged here, so the schema name alone is
                             // enough to refuse the entry.
                             e.source->settingsFingerprint.schemaVersion = "om-profile-settings-raw-v2";
                         },
                         false},
        VerificationCase{"otherAlgorithm",
                         [](PublicRecipe &e) { e.source->settingsFingerprint.algorithm = "SHA256"; }, false},
        VerificationCase{"otherScope",
                         [](PublicRecipe &e) { e.source->settingsFingerprint.scope = "profile-settings"; },
                         false},
        VerificationCase{"statusCapitalised",
                         [](PublicRecipe &e) { e.source->settingsFingerprint.status = "Available"; }, false},
        VerificationCase{"noDigest", [](PublicRecipe &e) { e.source->settingsFingerprint.digest.reset(); },
                         false},
        VerificationCase{
            "upperCaseDigest",
            [](PublicRecipe &e) { e.source->settingsFingerprint.digest = kColourDigest.toUpper(); }, false},
        VerificationCase{
            "shortDigest",
            [](PublicRecipe &e) { e.source->settingsFingerprint.digest = kColourDigest.left(63); }, false},
        VerificationCase{"digestWithTrailingLineFeed",
                         [](PublicRecipe &e) { e.source->settingsFingerprint.digest = kColourDigest + "\n"; },
                         false},
        VerificationCase{"settingsOfAnotherRecipe", [](PublicRecipe &e) { e.settings = monoSettings(); },
                         false},
        VerificationCase{"settingsWithoutFingerprint",
                         [](PublicRecipe &e) { e.settings = monoSettings(std::nullopt); }, false}),
    [](const ::testing::TestParamInfo<VerificationCase> &info) { return std::string(info.param.name); });

// --- matching

QStringList ids(const QList<PublicRecipe> &recipes)
{
    QStringList out;
    for (const PublicRecipe &recipe : recipes)
        out.append(recipe.id);
    return out;
}

// Of the seven entries, "mono" has another digest, "same-version-again" repeats r1 with v1,
// "wrong-settings" fails verification and so does the upper-case digest of "unaccepted". The three
// left keep their catalogue order: "late-version" stays ahead of "first", so versions are not
// sorted.
TEST(PublicRecipeMatchTest, MatchesVerifiedEntriesInCatalogueOrderFirstOfEachIdentity)
{
    const ColorRecipeSettings photo = colourSettings();
    const QString digest = *fingerprintDigest(photo);
    const QList<PublicRecipe> catalogue = {
        verifiedEntry("mono", monoSettings()),
        catalogueEntry("late-version", "r1", "v2", digest),
        catalogueEntry("first", "r1", "v1", digest, photo),
        catalogueEntry("same-version-again", "r1", "v1", digest), // another id, same identity
        catalogueEntry("digest-only", "r2", "v1", digest),
        catalogueEntry("wrong-settings", "r3", "v1", digest, monoSettings()), // published digest lies
        catalogueEntry("unaccepted", "r4", "v1", digest.toUpper()),
    };
    EXPECT_EQ(ids(PublicRecipe::matches(photo, catalogue)),
              (QStringList{"late-version", "first", "digest-only"}));
    // The entry "wrong-settings" carries these mono settings but must not appear here either: an
    // entry that fails verification matches neither its published digest nor its actual settings.
    EXPECT_EQ(ids(PublicRecipe::matches(monoSettings(), catalogue)), QStringList{"mono"});
}

TEST(PublicRecipeMatchTest, PhotoWithoutFingerprintMatchesNothing)
{
    ColorRecipeSettings photo = colourSettings();
    // One colour value too few leaves the photo without a fingerprint. The catalogue entry below
    // would match the complete photo, so the empty result is due to the photo alone.
    photo.colors.pop_back();
    const QList<PublicRecipe> catalogue = {verifiedEntry("a", colourSettings())};
    EXPECT_TRUE(PublicRecipe::matches(photo, catalogue).isEmpty());
    EXPECT_TRUE(PublicRecipe::matches(monoSettings(std::nullopt), catalogue).isEmpty());
}

// The parts are joined with a colon and not escaped, so a colon in the source id stays as it is.
// Without a source the entry's own id is used and the version part is empty, but the colon
// remains.
TEST(PublicRecipeMatchTest, IdentityIsSourceAndVersionOrIdWithColon)
{
    PublicRecipe entry = catalogueEntry("e9", "recipe:1", "v3", std::nullopt);
    EXPECT_EQ(entry.matchIdentity(), "recipe:1:v3");
    entry.source.reset();
    EXPECT_EQ(entry.matchIdentity(), "e9:");
}

// --- recipe page address

const QUrl kBase(QStringLiteral("https://tinva.qx"));

// The version holds characters with a meaning in a query. The space becomes %20, the ampersand %26
// and the equals sign %3D; a bare ampersand would start a second query item named x.
TEST(PublicRecipePageUrlTest, FormsThePageWithTheVersionQuery)
{
    const auto url = catalogueEntry("e", "r-42", "v 7&x=1", std::nullopt).recipePageUrl(kBase);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toString(QUrl::FullyEncoded), "https://tinva.qx/recipe/r-42?version=v%207%26x%3D1");
    EXPECT_EQ(QUrlQuery(*url).queryItemValue("version", QUrl::FullyDecoded), "v 7&x=1");
}

// The base path ends in a slash, and the result must hold neither a doubled slash nor lose the
// "svc" part.
TEST(PublicRecipePageUrlTest, KeepsThePortAndPathOfTheBase)
{
    const auto url =
        catalogueEntry("e", "abc", "1", std::nullopt).recipePageUrl(QUrl("http://127.0.0.1:8123/svc/"));
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toString(QUrl::FullyEncoded), "http://127.0.0.1:8123/svc/recipe/abc?version=1");
}

// The entry's own id is no substitute for the source id here, unlike in matchIdentity.
TEST(PublicRecipePageUrlTest, NoSourceNoPage)
{
    PublicRecipe entry = catalogueEntry("e", "abc", "1", std::nullopt);
    entry.source.reset();
    EXPECT_FALSE(entry.recipePageUrl(kBase).has_value());
}

class HostileSourceIdTest : public ::testing::TestWithParam<const char *>
{
};

// Whatever the source id contains, it must end up as one path segment that decodes back to the
// same text, with the host, query and fragment untouched by it.
TEST_P(HostileSourceIdTest, StaysOneSegmentUnderRecipeOnTheSameHost)
{
    const QString sourceId = QString::fromUtf8(GetParam());
    const auto url = catalogueEntry("e", sourceId, "v1", std::nullopt).recipePageUrl(kBase);
    ASSERT_TRUE(url.has_value());
    // What a browser would see: re-parse the text form.
    const QUrl reparsed(url->toString(QUrl::FullyEncoded), QUrl::StrictMode);
    ASSERT_TRUE(reparsed.isValid());
    EXPECT_EQ(reparsed.scheme(), "https");
    EXPECT_EQ(reparsed.host(), "tinva.qx");
    // QUrl::port returns -1 when the address names no port.
    EXPECT_EQ(reparsed.port(), -1);
    EXPECT_TRUE(reparsed.userInfo().isEmpty());
    EXPECT_FALSE(reparsed.hasFragment());
    EXPECT_EQ(reparsed.query(QUrl::FullyEncoded), "version=v1");
    const QString path = reparsed.path(QUrl::FullyEncoded);
    ASSERT_TRUE(path.startsWith("/recipe/")) << path.toStdString();
    // Skips the eight characters of "/recipe/", whose presence was asserted just before.
    const QString segment = path.mid(8);
    EXPECT_FALSE(segment.contains(u'/')) << path.toStdString();
    // Decoding once must give back the exact id. For "%2e%2e" this means that the percent signs
    // themselves are escaped, as in %252e%252e.
    EXPECT_EQ(QUrl::fromPercentEncoding(segment.toUtf8()), sourceId);
    // Normalising resolves "." and ".." segments, so an unchanged path shows that the id cannot
    // climb out of the recipe folder.
    EXPECT_EQ(reparsed.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded), path);
}

// The ids contain characters that GoogleTest does not allow in test names, hence the detour
// through spelledOut.
INSTANTIATE_TEST_SUITE_P(Ids, HostileSourceIdTest,
                         ::testing::Values("/", "?", "#", "//other.host", "//other.host/x", "../../api",
                                           "a/../..", "@other.host", "%2e%2e", "x?version=evil#f", "配方 1",
                                           ""),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return test::spelledOut(info.param);
                         });

// Escaping cannot help for these two: dots are unreserved, and URL parsers commonly read %2e as a
// dot, so the segment would be resolved away. The id "../../api" above does get a page, because
// its escaped slashes make it one ordinary segment, ..%2F..%2Fapi.
TEST(PublicRecipePageUrlTest, DotSegmentIdsHaveNoPage)
{
    EXPECT_FALSE(catalogueEntry("e", "..", "v", std::nullopt).recipePageUrl(kBase).has_value());
    EXPECT_FALSE(catalogueEntry("e", ".", "v", std::nullopt).recipePageUrl(kBase).has_value());
}

// --- white balance note

struct WhiteBalanceCase {
    const char *name;
    // A nullopt on this side or in entry stands for white balance data that is absent.
    std::optional<ColorRecipeSettings::WB> photo;
    std::optional<ColorRecipeSettings::WB> entry;
    const char *text;
};

void PrintTo(const WhiteBalanceCase &c, std::ostream *os)
{
    *os << c.name;
}

class WhiteBalanceComparisonTest : public ::testing::TestWithParam<WhiteBalanceCase>
{
};

// The expected texts are Chinese, so they are decoded as UTF-8 explicitly before the comparison.
TEST_P(WhiteBalanceComparisonTest, GivesItsText)
{
    const WhiteBalanceCase &c = GetParam();
    EXPECT_EQ(PublicRecipe::whiteBalanceComparison(c.photo, c.entry), QString::fromUtf8(c.text));
}

using WB = ColorRecipeSettings::WB;

// There are three texts: too little data to compare, same settings and different settings. Absent
// data on either side gives the first, even when both are absent and so technically equal. The
// bracket lists are compared by length and order: {0} differs from {0, 0}, and {1, 2} from {2, 1}.
INSTANTIATE_TEST_SUITE_P(
    Cases, WhiteBalanceComparisonTest,
    ::testing::Values(
        WhiteBalanceCase{"photoAbsent", std::nullopt, WB{1, 5000, {0}}, "白平衡資料不足，未能比較"},
        WhiteBalanceCase{"entryAbsent", WB{1, 5000, {0}}, std::nullopt, "白平衡資料不足，未能比較"},
        WhiteBalanceCase{"bothAbsent", std::nullopt, std::nullopt, "白平衡資料不足，未能比較"},
        WhiteBalanceCase{"equal", WB{1, 5000, {0, 2}}, WB{1, 5000, {0, 2}}, "白平衡設定相同"},
        WhiteBalanceCase{"otherMode", WB{1, 5000, {0}}, WB{2, 5000, {0}}, "白平衡設定不同"},
        WhiteBalanceCase{"otherKelvin", WB{1, 5000, {0}}, WB{1, 5100, {0}}, "白平衡設定不同"},
        WhiteBalanceCase{"bracketLonger", WB{1, 5000, {0}}, WB{1, 5000, {0, 0}}, "白平衡設定不同"},
        WhiteBalanceCase{"bracketOrder", WB{1, 5000, {1, 2}}, WB{1, 5000, {2, 1}}, "白平衡設定不同"}),
    [](const ::testing::TestParamInfo<WhiteBalanceCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace mirvak
