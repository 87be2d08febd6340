/*
 * Feeds sets of facts about a viewer window to the title composer and compares the text it
 * returns. The table pairs each set with a title, or with no value where the window keeps the
 * title it has. While loading, the indicator flag decides whether the title changes at all, and
 * the resolving flag then picks the folder message or the image title. A separate test switches
 * the process-wide locales to German to show that the zoom figure does not follow them.
 */
#include "viewer/ViewerWindowTitle.h"
#include "support/TestNames.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

namespace mirvak {
namespace {

using Facts = ViewerWindowTitle::Facts;

Facts shown(std::optional<double> zoom, std::optional<qsizetype> position, qsizetype count,
            const QString &name)
{
    Facts facts;
    facts.hasReference = true;
    facts.zoomPercentage = zoom;
    // Counted from zero, while the title counts from one: position 2 of 120 reads 3/120. A
    // position equal to the count, such as 5 of 5, is out of range and leaves that part of the
    // title out.
    facts.position = position;
    facts.listingCount = count;
    facts.displayName = name;
    return facts;
}

struct TitleCase {
    const char *what;
    Facts facts;
    std::optional<QString> expected;
};

class ViewerWindowTitleTest : public ::testing::TestWithParam<TitleCase>
{
};

TEST_P(ViewerWindowTitleTest, Composes)
{
    const TitleCase &c = GetParam();
    EXPECT_EQ(ViewerWindowTitle::compose(c.facts), c.expected) << c.what;
}

Facts loading(bool indicator, bool resolving)
{
    // The zoom is left unset on purpose. With the indicator up and resolving over, the title still
    // reads 100.0%, whereas outside loading and failure an unset zoom drops the figure.
    Facts facts = shown(std::nullopt, 2, 120, "P1010003.JPG");
    facts.isLoading = true;
    facts.isShowingLoadingIndicator = indicator;
    facts.isResolvingImage = resolving;
    return facts;
}

Facts failed()
{
    Facts facts = shown(std::nullopt, 2, 120, "P1010003.JPG");
    facts.hasDecodeError = true;
    return facts;
}

Facts empty()
{
    Facts facts;
    facts.displayName = "MIRVAK.qx";
    return facts;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ViewerWindowTitleTest,
    ::testing::Values(
        TitleCase{"the example", shown(25.0, 2, 120, "P1010003.JPG"),
                  QString("25.0% - 3/120 - P1010003.JPG")},
        TitleCase{"before the view reports its zoom", shown(std::nullopt, 2, 120, "P1010003.JPG"),
                  QString("3/120 - P1010003.JPG")},
        TitleCase{"one decimal, rounded", shown(195.3125, 0, 1, "a.jpg"), QString("195.3% - 1/1 - a.jpg")},
        TitleCase{"not listed: no position", shown(25.0, std::nullopt, 120, "a.jpg"),
                  QString("25.0% - a.jpg")},
        TitleCase{"a position beyond the listing is not shown", shown(25.0, 5, 5, "a.jpg"),
                  QString("25.0% - a.jpg")},
        TitleCase{"a quick open keeps the title", loading(false, true), std::nullopt},
        TitleCase{"a quick open after resolving keeps it too", loading(false, false), std::nullopt},
        TitleCase{"listing the folder", loading(true, true), QString("MIRVAK.qx — 正在重新整理資料夾⋯")},
        TitleCase{"decoding", loading(true, false), QString("100.0% - 3/120 - P1010003.JPG")},
        TitleCase{"a failed decode", failed(), QString("100.0% - 3/120 - P1010003.JPG")},
        TitleCase{"the welcome screen", empty(), QString("MIRVAK.qx")}),
    [](const ::testing::TestParamInfo<TitleCase> &info) { return test::nameFromLabel(info.param.what); });

TEST(ViewerWindowTitleZoomTest, ZoomFigureIgnoresTheUsersLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The C library's numbers too, where the system has that locale.
    const std::string previousNumeric = std::setlocale(LC_NUMERIC, nullptr);
    // If the system lacks this locale, setlocale returns null and changes nothing. The old name is
    // held in a string because a later setlocale call may overwrite the buffer it came from.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

    const QString text = ViewerWindowTitle::zoomText(1234.56);

    // Both locales are global to the process, so they are put back before the check to keep later
    // tests unaffected.
    std::setlocale(LC_NUMERIC, previousNumeric.c_str());
    QLocale::setDefault(previous);
    EXPECT_EQ(text, QStringLiteral("1234.6%"));
}

} // namespace
} // namespace mirvak
