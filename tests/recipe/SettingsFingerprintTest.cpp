/*
 * Checks how recipe settings become a fingerprint: a compact JSON array, then a versioned prefix
 * line joined to that JSON, then the SHA-256 of the joined bytes as hex text. Fixed vectors pin
 * all three stages byte for byte, and malformed settings must yield an empty optional instead of a
 * digest. The remaining tests alter one aspect at a time to show what the digest depends on: hue
 * indices and the common values count, while list order, white balance and a monochrome recipe's
 * hues do not.
 */
#include "PublicRecipeTestData.h"

#include "recipe/SettingsFingerprint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace mirvak {
namespace {

using test::colourSettings;
using test::monoSettings;

// Digests computed outside this program (sha256sum over the prefix line and the JSON text).
struct Vector {
    // Used as the test name's suffix, so it must be unique and hold letters, digits or
    // underscores.
    const char *name;
    std::function<ColorRecipeSettings()> settings;
    // The exact text, without spaces; one differing byte would change the digest.
    const char *json;
    const char *digest;
};

// Makes googletest print the name instead of the struct's raw bytes.
void PrintTo(const Vector &c, std::ostream *os)
{
    *os << c.name;
}

class FingerprintVectorTest : public ::testing::TestWithParam<Vector>
{
};

// Checks the stages in the order they build on each other, so the first failing one shows whether
// the JSON, the prefix or the hash has changed.
TEST_P(FingerprintVectorTest, SerializesAndHashesExactly)
{
    const Vector &vector = GetParam();
    const ColorRecipeSettings settings = vector.settings();

    const auto json = fingerprintJson(settings);
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ(*json, QByteArray(vector.json));

    const auto input = fingerprintInput(settings);
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(*input, QByteArray("tinva.qx/om-profile-settings-raw-v1\n") + vector.json);

    const auto digest = fingerprintDigest(settings);
    ASSERT_TRUE(digest.has_value());
    EXPECT_EQ(*digest, QString::fromLatin1(vector.digest));
}

// A colour array holds the tag, a nested list of twelve hues, then highlight, shadow, midtone,
// contrast, sharpness and shading. A monochrome array replaces the nested list with filter,
// strength, grain and toning colour, unnested. In monoExample 2,1,0,3 is that group, followed by
// tone 0,0,0, contrast 1, sharpness 0 and shading -1.
INSTANTIATE_TEST_SUITE_P(
    Vectors, FingerprintVectorTest,
    ::testing::Values(Vector{"colourExample", [] { return colourSettings(); },
                             R"(["COLOR",[1,0,0,0,0,0,0,0,0,0,0,-1],1,-1,0,0,1,2])",
                             "5ef2b3f4962408253d2d947a247e87e995e7d39bc3db2be216795cb4b02d48fc"},
                      Vector{"monoExample", [] { return monoSettings(); }, R"(["MONO",2,1,0,3,0,0,0,1,0,-1])",
                             "9713eefbd5a24e2983dceafc656afc216b0c105a4a53936f30bbe6223b354a6c"},
                      Vector{"allZeroColour",
                             [] {
                                 // The empty braces zero all twelve hues; they do not select the
                                 // default argument, which starts with 1.
                                 return colourSettings({}, {0, 0, 0}, 0, 0, 0);
                             },
                             R"(["COLOR",[0,0,0,0,0,0,0,0,0,0,0,0],0,0,0,0,0,0])",
                             "18c44356d964f8b2886d2e80414801e0204fb3017e819707d4067f3296195f62"},
                      Vector{"extremeIntegers",
                             [] {
                                 // The int64 limits must be written digit for digit. Passing
                                 // through a double would break this, as doubles hold consecutive
                                 // integers exactly just up to 2^53.
                                 ColorRecipeSettings settings;
                                 settings.monochrome =
                                     ColorRecipeSettings::Mono{std::numeric_limits<int64_t>::min(),
                                                               std::numeric_limits<int64_t>::max(), 0, -1};
                                 // These six common values all differ from each other, so swapping
                                 // any two fields would show in the JSON.
                                 settings.tone = {7, -7, 3};
                                 settings.contrast = -2;
                                 settings.sharpness = 2;
                                 settings.shading = 10;
                                 return settings;
                             },
                             R"(["MONO",-9223372036854775808,9223372036854775807,0,-1,7,-7,3,-2,2,10])",
                             "c96f71f89d8f55ae4845e6dbf63c25b6dca1ab76493ad02cb1b6ea214ac87c35"}),
    [](const ::testing::TestParamInfo<Vector> &info) { return std::string(info.param.name); });

TEST(SettingsFingerprintTest, ColourInputIsThePrefixLineAndTheJsonWithoutTrailingBreak)
{
    const auto input = fingerprintInput(colourSettings());
    ASSERT_TRUE(input.has_value());
    // 36 is the prefix with its line break, 49 the JSON text. An added trailing break would make
    // 86 and change the digest.
    EXPECT_EQ(input->size(), 36 + 49);
    EXPECT_EQ(input->left(36), QByteArray("tinva.qx/om-profile-settings-raw-v1\n"));
    EXPECT_FALSE(input->endsWith('\n'));
}

// Settings that cannot be fingerprinted, built when the test runs.
struct NoFingerprintCase {
    const char *name;
    std::function<ColorRecipeSettings()> settings;
};

void PrintTo(const NoFingerprintCase &c, std::ostream *os)
{
    *os << c.name;
}

class NoFingerprintTest : public ::testing::TestWithParam<NoFingerprintCase>
{
};

// A refusal in the JSON stage has to reach the digest as an empty optional, not as a hash of
// partial text.
TEST_P(NoFingerprintTest, HasNoFingerprint)
{
    const ColorRecipeSettings settings = GetParam().settings();
    EXPECT_FALSE(fingerprintJson(settings).has_value());
    EXPECT_FALSE(fingerprintDigest(settings).has_value());
}

// Colour settings need exactly twelve hues that cover indices 0 to 11 once each; the rows break
// the count, the uniqueness and the range in turn. The last row is monochrome, where the toning
// colour is required.
INSTANTIATE_TEST_SUITE_P(Cases, NoFingerprintTest,
                         ::testing::Values(NoFingerprintCase{"elevenHues",
                                                             [] {
                                                                 auto settings = colourSettings();
                                                                 // Leaves indices 0 to 10, so 11 has no value.
                                                                 settings.colors.pop_back();
                                                                 return settings;
                                                             }},
                                           NoFingerprintCase{"thirteenHues",
                                                             [] {
                                                                 auto settings = colourSettings();
                                                                 settings.colors.push_back({12, 0});
                                                                 return settings;
                                                             }},
                                           NoFingerprintCase{"noHues",
                                                             [] {
                                                                 auto settings = colourSettings();
                                                                 settings.colors.clear();
                                                                 return settings;
                                                             }},
                                           NoFingerprintCase{"duplicateIndexFiveInsteadOfEleven",
                                                             [] {
                                                                 auto settings = colourSettings();
                                                                 // The count is still twelve, but 5 occurs twice and
                                                                 // 11 is missing, so checking the size alone would
                                                                 // not catch it.
                                                                 settings.colors[11].index = 5;
                                                                 return settings;
                                                             }},
                                           NoFingerprintCase{"indexTwelve",
                                                             [] {
                                                                 auto settings = colourSettings();
                                                                 settings.colors[11].index = 12;
                                                                 return settings;
                                                             }},
                                           NoFingerprintCase{"negativeIndex",
                                                             [] {
                                                                 auto settings = colourSettings();
                                                                 // Tests the lower bound, which a check against 12
                                                                 // alone would let through.
                                                                 settings.colors[0].index = -1;
                                                                 return settings;
                                                             }},
                                           NoFingerprintCase{"monochromeWithoutToningColour",
                                                             [] { return monoSettings(std::nullopt); }}),
                         [](const ::testing::TestParamInfo<NoFingerprintCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(SettingsFingerprintTest, HueOrderDoesNotMatterOnlyTheIndices)
{
    const ColorRecipeSettings ordered = colourSettings({1, 2, 3, 4, 5, -5, -4, -3, -2, -1, 0, 1});
    ColorRecipeSettings shuffled = ordered;
    std::reverse(shuffled.colors.begin(), shuffled.colors.end());
    // Reversal gives indices 11 down to 0; rotating by five then gives 6,5,4,3,2,1,0,11,10,9,8,7.
    // Each hue keeps its own index, so the serialiser has to place values by index.
    std::rotate(shuffled.colors.begin(), shuffled.colors.begin() + 5, shuffled.colors.end());
    // Two empty optionals compare equal, so the next check would prove nothing without a digest
    // here.
    ASSERT_TRUE(fingerprintDigest(ordered).has_value());
    EXPECT_EQ(fingerprintDigest(shuffled), fingerprintDigest(ordered));
    EXPECT_EQ(fingerprintJson(shuffled),
              QByteArray(R"(["COLOR",[1,2,3,4,5,-5,-4,-3,-2,-1,0,1],1,-1,0,0,1,2])"));

    // Moving a value to another index is a different recipe.
    ColorRecipeSettings moved = ordered;
    // Exchanges the values and leaves the indices, so the hue list starts 2,1,3 instead of 1,2,3.
    std::swap(moved.colors[0].value, moved.colors[1].value);
    EXPECT_NE(fingerprintDigest(moved), fingerprintDigest(ordered));
}

TEST(SettingsFingerprintTest, MonochromeIgnoresTheHueList)
{
    ColorRecipeSettings withHues = monoSettings();
    withHues.colors = colourSettings().colors;
    ColorRecipeSettings withBrokenHues = monoSettings();
    // Two hues sharing index 3 would be refused in a colour recipe; here they must neither block
    // nor alter the digest.
    withBrokenHues.colors = {{3, 3}, {3, 4}};
    EXPECT_EQ(fingerprintDigest(withHues), fingerprintDigest(monoSettings()));
    EXPECT_EQ(fingerprintDigest(withBrokenHues), fingerprintDigest(monoSettings()));
}

// Recipes that differ just in white balance share a digest, so equal digests do not mean equal
// white balance. The last check covers absent against present.
TEST(SettingsFingerprintTest, WhiteBalanceIsNotPartOfIt)
{
    ColorRecipeSettings a = colourSettings();
    a.whiteBalance = ColorRecipeSettings::WB{1, 5300, {0, 0}};
    ColorRecipeSettings b = colourSettings();
    b.whiteBalance = ColorRecipeSettings::WB{3, 3000, {2, -2, 1}};
    EXPECT_EQ(fingerprintDigest(a), fingerprintDigest(b));
    EXPECT_EQ(fingerprintDigest(a), fingerprintDigest(colourSettings()));
}

TEST(SettingsFingerprintTest, EveryCommonValueChangesTheDigest)
{
    const auto base = fingerprintDigest(colourSettings());
    // The six values that colour and monochrome arrays share. Each grows by one, for example
    // highlight from 1 to 2, the smallest step an integer allows.
    const std::vector<std::function<void(ColorRecipeSettings &)>> changes = {
        [](auto &s) { s.tone.highlight += 1; }, [](auto &s) { s.tone.shadow += 1; },
        [](auto &s) { s.tone.midtone += 1; },   [](auto &s) { s.contrast += 1; },
        [](auto &s) { s.sharpness += 1; },      [](auto &s) { s.shading += 1; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        // A fresh copy for each change, so the changes do not add up and a failure points to a
        // single field.
        ColorRecipeSettings changed = colourSettings();
        changes[i](changed);
        EXPECT_NE(fingerprintDigest(changed), base) << "change " << i;
    }
}

} // namespace
} // namespace mirvak
