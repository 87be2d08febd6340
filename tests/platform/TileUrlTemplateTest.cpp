/*
 * Checks which address patterns TileUrlTemplate::parse() accepts and what url() makes of an
 * accepted one. parse() returns an optional that is empty for a refused text, so a pattern has to
 * be tested before it is used. The first suite runs one test per table row, and the second
 * compares finished addresses.
 */
#include "platform/TileUrlTemplate.h"

#include "support/TestNames.h"

#include <gtest/gtest.h>

namespace mirvak {
namespace {

struct TemplateCase {
    // Becomes the test's name through nameFromLabel(), so labels need to stay distinct.
    const char *label;
    const char *text;
    bool usable;
};

class TileUrlTemplateParseTest : public testing::TestWithParam<TemplateCase>
{
};

TEST_P(TileUrlTemplateParseTest, AcceptsOnlyHttpPatternsWithTheThreePlaceholders)
{
    EXPECT_EQ(TileUrlTemplate::parse(QString::fromUtf8(GetParam().text)).has_value(), GetParam().usable);
}

// Most refused rows are close to a usable address and differ in one respect, such as the scheme,
// the host or a placeholder, so a failing row points to the rule concerned.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileUrlTemplateParseTest,
    testing::Values(TemplateCase{"standard", "https://tile.openstreetmap.org/{z}/{x}/{y}.png", true},
                    TemplateCase{"plain http with port", "http://127.0.0.1:8080/t/{z}/{x}/{y}", true},
                    TemplateCase{"placeholders in the query", "https://example.org/tile?z={z}&x={x}&y={y}",
                                 true},
                    TemplateCase{"empty", "", false}, TemplateCase{"blank", "   ", false},
                    TemplateCase{"missing y", "https://example.org/{z}/{x}.png", false},
                    TemplateCase{"subdomain placeholder", "https://{s}.example.org/{z}/{x}/{y}.png", false},
                    TemplateCase{"file scheme", "file:///tmp/{z}/{x}/{y}.png", false},
                    TemplateCase{"javascript", "javascript:alert({z},{x},{y})", false},
                    TemplateCase{"no host", "https:///{z}/{x}/{y}.png", false},
                    TemplateCase{"user info", "https://user:pw@example.org/{z}/{x}/{y}.png", false},
                    TemplateCase{"relative", "/{z}/{x}/{y}.png", false}),
    [](const auto &info) { return test::nameFromLabel(info.param.label); });

TEST(TileUrlTemplateTest, FillsThePlaceholdersWithIntegers)
{
    const std::optional<TileUrlTemplate> pattern =
        TileUrlTemplate::parse(QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"));
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->url({14, 13360, 7138}).toString(),
              QStringLiteral("https://tile.openstreetmap.org/14/13360/7138.png"));
    // Here y stands before x, and z and x occur twice. Filling by position or only once would
    // fail: {3, 5, 7} must give 3-3, then 7, then 5, and 5 again in the query.
    const std::optional<TileUrlTemplate> repeated =
        TileUrlTemplate::parse(QStringLiteral("http://h/{z}-{z}/{y}/{x}?again={x}"));
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->url({3, 5, 7}).toString(), QStringLiteral("http://h/3-3/7/5?again=5"));
}

} // namespace
} // namespace mirvak
