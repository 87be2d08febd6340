#include "platform/Translations.h"

#include "platform/Localization.h"
#include "resources/BundledResources.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

#include <set>

namespace mirvak {
namespace {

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
    EXPECT_EQ(Translations::languageOverride(QStringList{QStringLiteral("zh-Hant")}), QStringList{"zh-Hant"});
    for (const QVariant &malformed : {QVariant(), QVariant(QVariantList()), QVariant(QStringLiteral("en")),
                                      QVariant(QVariantList{QStringLiteral("en"), 3}), QVariant(42)})
        EXPECT_FALSE(Translations::languageOverride(malformed).has_value()) << malformed.typeName();
}

TEST(TranslationsTest, PreferencesMatchByLanguageAndScript)
{
    const QStringList five = {"zh-Hant", "zh-Hans", "en", "ja", "yue-Hant"};
    const struct {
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

TEST(TranslationsTest, TheEnglishTableIsChosenOnlyWhenEnglishComesFirst)
{
    const QVariant none;
    const struct {
        const char *name;
        QVariant override;
        QStringList system;
        QString expected;
    } cases[] = {
        {"override English", list({"en"}), {"zh-TW"}, "en"},
        {"override regional English", list({"en-GB"}), {"zh-TW"}, "en"},
        {"override Traditional Chinese", list({"zh-Hant"}), {"en-US"}, ""},
        {"override Japanese has no table: the keys", list({"ja"}), {"en-US"}, ""},
        {"override Simplified Chinese has no table: the keys", list({"zh-Hans"}), {"en-US"}, ""},
        {"empty override falls back to the system", QVariant(QVariantList()), {"en-US"}, "en"},
        {"malformed override falls back to the system", QVariant(QStringLiteral("zh-Hant")), {"en-US"}, "en"},
        {"system English", none, {"en-US", "en"}, "en"},
        {"system Taiwanese Chinese", none, {"zh-TW", "zh-Hant-TW", "en"}, ""},
        {"system German then English: English has a table", none, {"de-DE", "en-GB"}, "en"},
        {"system Hong Kong Chinese before English", none, {"zh-HK", "en"}, ""},
        {"system Japanese then English", none, {"ja-JP", "en-US"}, "en"},
        {"system C locale", none, {"C"}, ""},
        {"nothing at all", none, {}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Translations::chooseTable(c.override, c.system), c.expected) << c.name;
}

class InstalledTranslationsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The application owns installed tables; remove them so that other tests see the keys.
        for (QTranslator *table : QCoreApplication::instance()->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(table);
            delete table;
        }
    }
};

TEST_F(InstalledTranslationsTest, TheEnglishTableTranslatesTheKeys)
{
    const QString loaded = Translations::install(list({"en"}), {QStringLiteral("zh-TW")},
                                                 BundledResources::translationsDirectory());
    ASSERT_EQ(loaded, QStringLiteral("en"));
    EXPECT_EQ(localized("前往"), QStringLiteral("Go"));
    EXPECT_EQ(localized("開啟相片或資料夾⋯"), QStringLiteral("Open Photo or Folder…"));
    EXPECT_EQ(localizedFormat("版本 %@", {QStringLiteral("0.1.0")}), QStringLiteral("Version 0.1.0"));
    EXPECT_EQ(localizedFormat("色彩 %d", {QStringLiteral("7")}), QStringLiteral("Color 7"));
    // English keys have no entry and stay as they are.
    EXPECT_EQ(localized("Sort by"), QStringLiteral("Sort by"));
}

TEST_F(InstalledTranslationsTest, WithoutATableTheKeysAreShown)
{
    const QString loaded = Translations::install(QVariant(), {QStringLiteral("zh-TW")},
                                                 BundledResources::translationsDirectory());
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_EQ(localized("前往"), QStringLiteral("前往"));
}

// Qt's own texts (dialog buttons, the file dialog) follow the interface: Traditional Chinese with the
// keys, English with the English table. Debian's qt6-translations-l10n provides Qt's catalogues.
TEST_F(InstalledTranslationsTest, QtsOwnTextsFollowTheInterfaceLanguage)
{
    Translations::install(QVariant(), {QStringLiteral("zh-TW")}, BundledResources::translationsDirectory());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
}

TEST(TranslationsTest, QtCataloguesAreNamedAfterTheInterfaceLanguage)
{
    EXPECT_EQ(Translations::qtCatalogueLocale(QStringLiteral("zh-Hant")), QStringLiteral("zh_TW"));
    EXPECT_EQ(Translations::qtCatalogueLocale(QStringLiteral("zh-Hans")), QStringLiteral("zh_CN"));
    EXPECT_EQ(Translations::qtCatalogueLocale(QStringLiteral("ja")), QStringLiteral("ja"));
    EXPECT_TRUE(Translations::qtCatalogueLocale(QStringLiteral("en")).isEmpty()); // Qt's own language
    EXPECT_EQ(Translations::loadQtTable(QStringLiteral("en")), nullptr);
    EXPECT_EQ(Translations::loadQtTable(QStringLiteral("zh-Hant"), QStringLiteral(":/nowhere")), nullptr);
}

TEST_F(InstalledTranslationsTest, AMissingTableLeavesTheKeys)
{
    const QString loaded = Translations::install(list({"en"}), {}, QStringLiteral(":/nowhere"));
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_EQ(localized("前往"), QStringLiteral("前往"));
}

// The C++ string literal at `text`, with its escapes resolved.
QString unescape(const QString &literal)
{
    QString out;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal[i] != u'\\' || i + 1 >= literal.size()) {
            out.append(literal[i]);
            continue;
        }
        const QChar next = literal[++i];
        out.append(next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next);
    }
    return out;
}

// The string literals passed as the key argument of localized(...) and localizedFormat(...) calls.
std::set<QString> keysIn(const QString &source)
{
    std::set<QString> keys;
    static const QRegularExpression call(QStringLiteral(R"(\blocalized(?:Format)?\s*\()"));
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    for (auto calls = call.globalMatch(source); calls.hasNext();) {
        const qsizetype start = calls.next().capturedEnd();
        // The key argument ends at the first comma or closing parenthesis outside brackets.
        qsizetype end = start;
        int depth = 0;
        bool inString = false;
        for (; end < source.size(); ++end) {
            const QChar c = source[end];
            if (inString) {
                if (c == u'\\')
                    ++end;
                else if (c == u'"')
                    inString = false;
                continue;
            }
            if (c == u'"')
                inString = true;
            else if (c == u'(' || c == u'{' || c == u'[')
                ++depth;
            else if ((c == u')' || c == u'}' || c == u']') && depth-- == 0)
                break;
            else if (c == u',' && depth == 0)
                break;
        }
        const QString argument = source.mid(start, end - start);
        for (auto literals = literal.globalMatch(argument); literals.hasNext();)
            keys.insert(unescape(literals.next().captured(1)));
    }
    return keys;
}

bool isChinese(const QString &key)
{
    for (const QChar c : key) {
        if ((c.unicode() >= 0x3400 && c.unicode() <= 0x9fff) ||
            (c.unicode() >= 0xff00 && c.unicode() <= 0xffef))
            return true;
    }
    return false;
}

TEST(TranslationTableTest, EveryChineseKeyInTheSourcesHasAnEnglishText)
{
    std::unique_ptr<QTranslator> english =
        Translations::loadTable(QStringLiteral("en"), BundledResources::translationsDirectory());
    ASSERT_TRUE(english);

    std::set<QString> keys;
    for (QDirIterator files(QStringLiteral(MIRVAK_SOURCE_DIR),
                            {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                            QDirIterator::Subdirectories);
         files.hasNext();) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        keys.merge(keysIn(QString::fromUtf8(file.readAll())));
    }
    ASSERT_GT(keys.size(), 20u) << "the scan found too few keys to be looking in the right place";

    QStringList missing;
    for (const QString &key : keys) {
        if (isChinese(key) && english->translate(kTranslationContext, key.toUtf8().constData()).isEmpty())
            missing.append(key);
    }
    EXPECT_TRUE(missing.isEmpty()) << "keys without an English text: "
                                   << missing.join(QStringLiteral(" | ")).toStdString();
}

TEST(TranslationTableTest, TheKeyScannerFindsKeysInEveryCallForm)
{
    const QString source = QStringLiteral(R"(
        label = localized("相片");
        text = localizedFormat("版本 %@", {QStringLiteral("not a key")});
        choice = localized(same ? "相同" : "不同");
        escaped = localized("給日常，\n多一點色彩。");
        QString localized(const char *key);
    )");
    const std::set<QString> expected = {QStringLiteral("相片"), QStringLiteral("版本 %@"),
                                        QStringLiteral("相同"), QStringLiteral("不同"),
                                        QStringLiteral("給日常，\n多一點色彩。")};
    EXPECT_EQ(keysIn(source), expected);
}

} // namespace
} // namespace mirvak
