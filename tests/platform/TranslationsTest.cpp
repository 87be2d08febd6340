/*
 * Checks how a saved language override and the system's language list decide which text table, Qt
 * catalogue and Han font the program uses. The plain tests call the pure lookups with tables of
 * cases: the override is parsed first, then matched by language and script, and the result is
 * mapped to a table. The fixture tests go further and install real tables into the running
 * QCoreApplication, then read texts back through localized, localizedFormat and Qt's own
 * translate. Installed translators are state shared by the whole process, so those tests must
 * remove them before another install. Texts that no table covers are expected to come back as
 * their keys.
 */
#include "platform/Translations.h"

#include "platform/Localization.h"
#include "resources/BundledResources.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

// Builds a QVariant that holds a QVariantList of QStrings rather than a QStringList. The two are
// different types inside a QVariant, and the override parser has to accept both.
QVariant list(std::initializer_list<const char *> tags)
{
    QVariantList out;
    for (const char *tag : tags)
        out.append(QString::fromUtf8(tag));
    return out;
}

TEST(TranslationsTest, TheOverrideCountsOnlyAsANonEmptyListOfTexts)
{
    EXPECT_EQ(Translations::languageOverride(list({"en", "ja"})), QStringList({"en", "ja"}));
    // The QStringList turns into a QVariant implicitly, which covers the second stored type that
    // list() does not produce.
    EXPECT_EQ(Translations::languageOverride(QStringList{QStringLiteral("zh-Hant")}), QStringList{"zh-Hant"});
    // Each of these must give no override at all, not an empty one: an unset value, an empty list,
    // a bare text and a plain number. In the fourth value a single 3 beside a good "en" spoils the
    // whole list, so entries are not filtered one by one.
    for (const QVariant &malformed : {QVariant(), QVariant(QVariantList()), QVariant(QStringLiteral("en")),
                                      QVariant(QVariantList{QStringLiteral("en"), 3}), QVariant(42)})
        EXPECT_FALSE(Translations::languageOverride(malformed).has_value()) << malformed.typeName();
}

TEST(TranslationsTest, PreferencesMatchByLanguageAndScript)
{
    // Both Chinese scripts are offered, with Traditional first. Since "zh" alone must still give
    // "zh-Hans", the answer has to come from the likely script of the tag and not from the order
    // of this list.
    const QStringList five = {"zh-Hant", "zh-Hans", "en", "ja", "yue-Hant"};
    const struct {
        // Preferences are tried in order, and the first one with a match wins. For {"de-DE", "fr",
        // "ja"} the first two match nothing, so the result is "ja", while {"en", "zh-TW"} stops at
        // "en". An empty result means that no preference matched, which also covers "C", an
        // unparsable tag and an empty list.
        QStringList preferences;
        QString expected;
    } cases[] = {
        {{"zh-TW"}, "zh-Hant"},      {{"zh-HK"}, "zh-Hant"},
        {{"zh-Hant-TW"}, "zh-Hant"}, {{"zh-CN"}, "zh-Hans"},
        {{"zh"}, "zh-Hans"},         {{"zh-SG"}, "zh-Hans"},
        {{"en-GB"}, "en"},           {{"en_US"}, "en"},
        {{"ja-JP"}, "ja"},           {{"yue-HK"}, "yue-Hant"},
        {{"yue"}, "yue-Hant"},       {{"de-DE", "fr", "ja"}, "ja"},
        {{"de-DE", "fr"}, ""},       {{"C"}, ""},
        {{"not a tag"}, ""},         {{}, ""},
        {{"en", "zh-TW"}, "en"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Translations::preferredLocalization(five, c.preferences), c.expected)
            << c.preferences.join(u',').toStdString();
}

TEST(TranslationsTest, TheFirstLanguageTheProgramHasDecidesTheTable)
{
    const QVariant none;
    // A usable override hides the system list: {"de", "ja"} with a system of "en-US" gives "ja",
    // because the second override entry is tried before the system is asked. Cantonese has no
    // table of its own but still counts as a match, so {"yue-Hant", "en"} gives "zh-Hant" and does
    // not move on to English.
    const struct {
        const char *name;
        QVariant override;
        QStringList system;
        QString expected;
    } cases[] = {
        // The override, as the settings picker writes it.
        {"override English", list({"en"}), {"zh-TW"}, "en"},
        {"override regional English", list({"en-GB"}), {"zh-TW"}, "en"},
        {"override Simplified Chinese", list({"zh-Hans"}), {"en-US"}, "zh-Hans"},
        {"override Japanese", list({"ja"}), {"en-US"}, "ja"},
        {"override Traditional Chinese", list({"zh-Hant"}), {"en-US"}, "zh-Hant"},
        {"override Cantonese: Traditional Chinese", list({"yue-Hant"}), {"en-US"}, "zh-Hant"},
        {"override Cantonese before English", list({"yue-Hant", "en"}), {"ja"}, "zh-Hant"},
        {"override Hong Kong Chinese", list({"zh-HK"}), {"ja"}, "zh-Hant"},
        {"override unknown, then Japanese", list({"de", "ja"}), {"en-US"}, "ja"},
        {"empty override falls back to the system", QVariant(QVariantList()), {"ja-JP"}, "ja"},
        {"malformed override falls back to the system", QVariant(QStringLiteral("en")), {"zh-CN"}, "zh-Hans"},
        // The system's languages when there is no override.
        {"system English", none, {"en-US", "en"}, "en"},
        {"system mainland Chinese", none, {"zh-CN", "zh-Hans-CN", "zh"}, "zh-Hans"},
        {"system Singapore Chinese", none, {"zh-SG"}, "zh-Hans"},
        {"system Simplified Chinese", none, {"zh-Hans"}, "zh-Hans"},
        {"system Japanese", none, {"ja-JP", "ja"}, "ja"},
        {"system Japanese then English", none, {"ja-JP", "en-US"}, "ja"},
        {"system German then Japanese", none, {"de-DE", "ja-JP", "en"}, "ja"},
        {"system German then English", none, {"de-DE", "en-GB"}, "en"},
        {"system Taiwanese Chinese", none, {"zh-TW", "zh-Hant-TW", "en"}, "zh-Hant"},
        {"system Hong Kong Chinese before English", none, {"zh-HK", "en"}, "zh-Hant"},
        {"system Cantonese before English", none, {"yue-HK", "en"}, "zh-Hant"},
        {"system Cantonese without a region", none, {"yue", "ja"}, "zh-Hant"},
        {"system English before Simplified Chinese", none, {"en-US", "zh-CN"}, "en"},
        // Nothing we have: the default interface, Traditional Chinese.
        {"system languages we do not have", none, {"de-DE", "fr"}, "zh-Hant"},
        {"system C locale", none, {"C"}, "zh-Hant"},
        {"nothing at all", none, {}, "zh-Hant"},
    };
    // Both sides become std::string so that a failure prints readable text; the case name tells
    // which row failed.
    for (const auto &c : cases)
        EXPECT_EQ(Translations::chooseTable(c.override, c.system).toStdString(), c.expected.toStdString())
            << c.name;
}

// Fixture for tests that call Translations::install. It needs a QCoreApplication to exist already,
// since the translators are looked up as its children.
class InstalledTranslationsTest : public ::testing::Test
{
protected:
    // Runs even when a fatal assertion ends the test body early, so a table left by a failed test
    // cannot change the texts that the next one sees.
    void TearDown() override { removeInstalledTables(); }

    // The application owns installed tables; remove them so that the next install (and other
    // tests) start from the keys.
    static void removeInstalledTables()
    {
        // findChildren returns its own list of pointers, so deleting a translator inside the loop
        // does not disturb the iteration. The search goes by type, which means it takes our tables
        // and Qt's catalogues alike, along with any other translator the application owns.
        for (QTranslator *table : QCoreApplication::instance()->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(table);
            delete table;
        }
    }
};

TEST_F(InstalledTranslationsTest, TheEnglishTableTranslatesTheKeys)
{
    // The system language points to Traditional Chinese on purpose: English texts below can then
    // only come from the override.
    const QString loaded = Translations::install(list({"en"}), {QStringLiteral("zh-TW")},
                                                 BundledResources::translationsDirectory());
    // Fatal, because the lookups below mean nothing unless the English table is the one in place.
    ASSERT_EQ(loaded, QStringLiteral("en"));
    EXPECT_EQ(localized("前往"), QStringLiteral("Go"));
    // The key must match character for character. It ends in the centred ellipsis, while the
    // English text ends in the ordinary baseline one.
    EXPECT_EQ(localized("開啟相片或資料夾⋯"), QStringLiteral("Open Photo or Folder…"));
    EXPECT_EQ(localizedFormat("版本 %@", {QStringLiteral("0.1.0")}), QStringLiteral("Version 0.1.0"));
    // Arguments are passed as ready-made texts, even for %d, so the number "7" goes in as it
    // stands.
    EXPECT_EQ(localizedFormat("色彩 %d", {QStringLiteral("7")}), QStringLiteral("Color 7"));
    // English keys have no entry and stay as they are.
    EXPECT_EQ(localized("Sort by"), QStringLiteral("Sort by"));
}

// Each choice of the settings picker, as the next start reads it: our texts from the language's
// table (or the keys), Qt's own texts (dialog buttons, the file dialog) from Debian's catalogue of
// the same language (qt6-translations-l10n). Qt's "Open" differs between all four catalogues.
TEST_F(InstalledTranslationsTest, EachPickerChoiceShowsItsLanguageInOurTextsAndQts)
{
    // One row per language tag, with the texts expected after installing it. The last row expects
    // the same as the first because Cantonese reads the Traditional Chinese table, so the loaded
    // name differs from the tag.
    const struct {
        const char *tag;
        QString loaded;
        QString chineseKey; // 檔案
        QString englishKey; // Select a camera
        QString formatted;  // 色彩 %d with 7
        QString qtOpen;     // Qt's button "Open"
    } cases[] = {
        {"zh-Hant", "zh-Hant", "檔案", "選擇相機", "色彩 7", "開啟"},
        {"zh-Hans", "zh-Hans", "文件", "选择相机", "色彩 7", "打开"},
        {"en", "en", "File", "Select a camera", "Color 7", "Open"},
        {"ja", "ja", "ファイル", "カメラを選択", "カラー 7", "開く"},
        {"yue-Hant", "zh-Hant", "檔案", "選擇相機", "色彩 7", "開啟"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        // German has no table, so a system language cannot supply the expected result if the
        // override is ignored. The default would then be "zh-Hant" and the Simplified, English and
        // Japanese rows would fail.
        const QString loaded = Translations::install(list({c.tag}), {QStringLiteral("de-DE")},
                                                     BundledResources::translationsDirectory());
        EXPECT_EQ(loaded.toStdString(), c.loaded.toStdString());
        EXPECT_EQ(localized("檔案").toStdString(), c.chineseKey.toStdString());
        EXPECT_EQ(localized("Select a camera").toStdString(), c.englishKey.toStdString());
        EXPECT_EQ(localizedFormat("色彩 %d", {QStringLiteral("7")}).toStdString(), c.formatted.toStdString());
        // The lookup goes through Qt's own context and not our keys. Without a matching entry
        // translate returns the source text, which is why the English row gets "Open" although no
        // Qt catalogue is loaded for English.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Open").toStdString(),
                  c.qtOpen.toStdString());
        // TearDown comes too late here, as the next round installs again. Qt asks the remaining
        // translators when the newest has no entry, so the catalogue from the "zh-Hans" round
        // would still answer "打开" in the English round.
        removeInstalledTables();
    }
}

TEST_F(InstalledTranslationsTest, TheSystemsLanguagesPickTheTableWithoutAnOverride)
{
    // An invalid QVariant means no override. French matches nothing, so the choice passes on to
    // Singapore Chinese, which is read as Simplified.
    const QString loaded =
        Translations::install(QVariant(), {QStringLiteral("fr-FR"), QStringLiteral("zh-SG")},
                              BundledResources::translationsDirectory());
    ASSERT_EQ(loaded, QStringLiteral("zh-Hans"));
    EXPECT_EQ(localized("開啟相片或資料夾⋯"), QStringLiteral("开启相片或文件夹…"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
}

// The default interface and Cantonese show the Chinese keys as they stand and the English keys in
// Traditional Chinese, formats and names untouched.
TEST_F(InstalledTranslationsTest, TheDefaultInterfaceShowsTheChineseKeysAndTranslatesTheEnglishOnes)
{
    // Five ways to reach the same table: two regions that write Traditional Chinese, Cantonese,
    // languages without a table, and no language at all. The last two get there by default, not by
    // a match.
    const QStringList systems[] = {{QStringLiteral("zh-TW")},
                                   {QStringLiteral("zh-HK")},
                                   {QStringLiteral("yue-HK")},
                                   {QStringLiteral("de-DE"), QStringLiteral("fr")},
                                   {}};
    for (const QStringList &system : systems) {
        SCOPED_TRACE(system.join(u',').toStdString());
        const QString loaded =
            Translations::install(QVariant(), system, BundledResources::translationsDirectory());
        EXPECT_EQ(loaded, QStringLiteral("zh-Hant"));
        // A Chinese key must come back unchanged here, whereas the English keys below need real
        // entries in the table.
        EXPECT_EQ(localized("前往"), QStringLiteral("前往"));
        EXPECT_EQ(localized("Open Camera"), QStringLiteral("開啟相機"));
        EXPECT_EQ(localized("Navigation speed"), QStringLiteral("連續切換間隔"));
        // Placeholders are filled from left to right, so "3" goes before the slash and "12" after
        // it.
        EXPECT_EQ(localizedFormat("%lld / %lld", {QStringLiteral("3"), QStringLiteral("12")}),
                  QStringLiteral("3 / 12"));
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
        removeInstalledTables();
    }
}

TEST(TranslationsTest, TheInterfaceLanguageIsTheKeysOwnWhenNothingElseIsPicked)
{
    // Unlike the table choice, the interface language keeps Cantonese apart: "yue-HK" gives
    // "yue-Hant" here, although its texts come from the "zh-Hant" table.
    const struct {
        const char *name;
        QVariant override;
        QStringList system;
        const char *expected;
    } cases[] = {
        {"override Japanese", list({"ja"}), {"zh-TW"}, "ja"},
        {"override Cantonese", list({"yue-Hant"}), {"ja"}, "yue-Hant"},
        {"system Hong Kong Cantonese", QVariant(), {"yue-HK"}, "yue-Hant"},
        {"system mainland Chinese", QVariant(), {"zh-CN"}, "zh-Hans"},
        {"system Taiwanese Chinese", QVariant(), {"zh-TW"}, "zh-Hant"},
        {"nothing we have", QVariant(), {"de-DE", "fr"}, "zh-Hant"},
        {"nothing at all", QVariant(), {}, "zh-Hant"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Translations::interfaceLanguage(c.override, c.system).toStdString(), c.expected) << c.name;
}

TEST(TranslationsTest, TheLanguagesTheKeysServeReadTheTraditionalChineseTable)
{
    // QStringList equality includes the order, so moving a language within the list fails this
    // check as well.
    EXPECT_EQ(Translations::interfaceLanguages(),
              QStringList({"zh-Hant", "yue-Hant", "en", "zh-Hans", "ja"}));
    const struct {
        const char *language;
        const char *table;
    } cases[] = {
        {"zh-Hant", "zh-Hant"}, {"yue-Hant", "zh-Hant"}, {"zh-Hans", "zh-Hans"}, {"en", "en"}, {"ja", "ja"},
    };
    for (const auto &c : cases) {
        const QString table = Translations::tableFor(QString::fromLatin1(c.language));
        EXPECT_EQ(table.toStdString(), c.table) << c.language;
        // Ties the two functions together: a language must not be mapped to a table that
        // tableLanguages does not list.
        EXPECT_TRUE(Translations::tableLanguages().contains(table)) << c.language;
    }
}

TEST(TranslationsTest, HanTextTakesTheGlyphFormsOfTheInterfaceLanguage)
{
    // Cantonese shares its table with Traditional Chinese but not its glyph forms, so it has a
    // face of its own. English expects an empty name, meaning that no particular Han face is asked
    // for.
    const struct {
        const char *language;
        const char *face;
    } cases[] = {
        {"zh-Hant", "Noto Sans CJK TC"},
        {"yue-Hant", "Noto Sans CJK HK"},
        {"zh-Hans", "Noto Sans CJK SC"},
        {"ja", "Noto Sans CJK JP"},
        {"en", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Translations::hanFontFamily(QString::fromLatin1(c.language)).toStdString(), c.face)
            << c.language;
}

TEST(TranslationsTest, QtCataloguesAreNamedAfterTheInterfaceLanguage)
{
    // Qt's catalogues use region codes with an underscore in place of script tags, hence "zh-Hant"
    // becomes "zh_TW". Cantonese borrows the same one.
    EXPECT_EQ(Translations::qtCatalogueLocale(QStringLiteral("zh-Hant")), QStringLiteral("zh_TW"));
    EXPECT_EQ(Translations::qtCatalogueLocale(QStringLiteral("zh-Hans")), QStringLiteral("zh_CN"));
    EXPECT_EQ(Translations::qtCatalogueLocale(QStringLiteral("ja")), QStringLiteral("ja"));
    EXPECT_EQ(Translations::qtCatalogueLocale(QStringLiteral("yue-Hant")), QStringLiteral("zh_TW"));
    EXPECT_TRUE(Translations::qtCatalogueLocale(QStringLiteral("en")).isEmpty()); // Qt's own language
    EXPECT_EQ(Translations::loadQtTable(QStringLiteral("en")), nullptr);
    // A directory without the catalogue must yield null and not an empty translator, so callers
    // have to check the pointer before they use it.
    EXPECT_EQ(Translations::loadQtTable(QStringLiteral("zh-Hant"), QStringLiteral(":/nowhere")), nullptr);
}

TEST_F(InstalledTranslationsTest, AMissingTableLeavesTheKeys)
{
    // English is chosen correctly, but the directory has no table for it. The empty return value
    // reports that nothing was loaded, and install does not fall back to another language's table.
    const QString loaded = Translations::install(list({"en"}), {}, QStringLiteral(":/nowhere"));
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_EQ(localized("前往"), QStringLiteral("前往"));
}

} // namespace
} // namespace mirvak
