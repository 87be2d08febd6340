// The translation tables against the program's sources: every key the program can show has an
// entry in every table that needs one, and every entry keeps its key's placeholders.

#include "platform/Localization.h"
#include "platform/Translations.h"
#include "resources/BundledResources.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

namespace mirvak {
namespace {

// ---- Reading keys out of C++ sources ----

struct Literal {
    qsizetype begin; // the opening quote
    qsizetype end;   // one past the closing quote
    QString text;    // escapes resolved
};

// A source with its comments blanked out (offsets unchanged) and its string literals.
struct LexedSource {
    QString code;
    std::vector<Literal> literals;
};

QChar resolveEscape(QChar c)
{
    return c == u'n' ? QChar(u'\n') : c == u't' ? QChar(u'\t') : c;
}

LexedSource lex(const QString &source)
{
    LexedSource out{source, {}};
    QString &code = out.code;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code[i];
        if (c == u'/' && i + 1 < n && code[i + 1] == u'/') {
            for (; i < n && code[i] != u'\n'; ++i)
                code[i] = u' ';
        } else if (c == u'/' && i + 1 < n && code[i + 1] == u'*') {
            for (; i < n && !(code[i] == u'*' && i + 1 < n && code[i + 1] == u'/'); ++i)
                code[i] = code[i] == u'\n' ? u'\n' : u' ';
            if (i + 1 < n)
                code[i] = code[i + 1] = u' ';
            ++i;
        } else if (c == u'"') {
            Literal literal{i, i, {}};
            for (++i; i < n && code[i] != u'"'; ++i) {
                if (code[i] == u'\\' && i + 1 < n)
                    literal.text.append(resolveEscape(code[++i]));
                else
                    literal.text.append(code[i]);
            }
            literal.end = i + 1;
            out.literals.push_back(literal);
        } else if (c == u'\'') {
            // A digit separator (1'000) or a character literal (u'x', '"').
            qsizetype word = i;
            while (word > 0 && (code[word - 1].isLetterOrNumber() || code[word - 1] == u'_'))
                --word;
            if (word < i && code[word].isDigit())
                continue;
            for (++i; i < n && code[i] != u'\''; ++i) {
                if (code[i] == u'\\')
                    ++i;
            }
        }
    }
    return out;
}

bool onlySpaceBetween(const QString &code, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (!code[i].isSpace())
            return false;
    }
    return true;
}

// The texts of the literals in [from, to), adjacent literals joined as the compiler joins them.
QStringList joinedLiterals(const LexedSource &lexed, qsizetype from, qsizetype to)
{
    QStringList texts;
    qsizetype previousEnd = -1;
    for (const Literal &literal : lexed.literals) {
        if (literal.begin < from || literal.end > to)
            continue;
        if (previousEnd >= 0 && onlySpaceBetween(lexed.code, previousEnd, literal.begin))
            texts.last() += literal.text;
        else
            texts.append(literal.text);
        previousEnd = literal.end;
    }
    return texts;
}

// The keys of a source: the string literals of the first argument of localized(...),
// localizedFormat(...) and localizationKey(...).
std::set<QString> keysIn(const LexedSource &lexed)
{
    std::set<QString> keys;
    static const QRegularExpression call(
        QStringLiteral(R"(\b(?:localized(?:Format)?|localizationKey)\s*\()"));
    const QString &code = lexed.code;
    for (auto calls = call.globalMatch(code); calls.hasNext();) {
        const qsizetype start = calls.next().capturedEnd();
        // The argument ends at the first comma or closing bracket outside brackets and literals.
        auto literal = lexed.literals.begin();
        qsizetype end = start;
        int depth = 0;
        for (; end < code.size(); ++end) {
            while (literal != lexed.literals.end() && literal->end <= end)
                ++literal;
            if (literal != lexed.literals.end() && literal->begin == end) {
                end = literal->end - 1;
                continue;
            }
            const QChar c = code[end];
            if (c == u'(' || c == u'{' || c == u'[')
                ++depth;
            else if ((c == u')' || c == u'}' || c == u']') && depth-- == 0)
                break;
            else if (c == u',' && depth == 0)
                break;
        }
        for (const QString &key : joinedLiterals(lexed, start, end))
            keys.insert(key);
    }
    return keys;
}

bool isChinese(const QString &text)
{
    for (const QChar c : text) {
        if ((c.unicode() >= 0x3400 && c.unicode() <= 0x9fff) ||
            (c.unicode() >= 0xff00 && c.unicode() <= 0xffef))
            return true;
    }
    return false;
}

struct SourceFile {
    QString path;
    LexedSource lexed;
};

const std::vector<SourceFile> &programSources()
{
    static const std::vector<SourceFile> files = [] {
        std::vector<SourceFile> out;
        for (QDirIterator it(QStringLiteral(MIRVAK_SOURCE_DIR),
                             {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                out.push_back({file.fileName(), lex(QString::fromUtf8(file.readAll()))});
        }
        return out;
    }();
    return files;
}

const std::set<QString> &programKeys()
{
    static const std::set<QString> keys = [] {
        std::set<QString> out;
        for (const SourceFile &file : programSources())
            out.merge(keysIn(file.lexed));
        return out;
    }();
    return keys;
}

TEST(TranslationKeyScannerTest, FindsKeysInEveryCallForm)
{
    const QString source = QStringLiteral(R"(
        label = localized("相片");
        text = localizedFormat("版本 %@", {QStringLiteral("not a key")});
        choice = localized(same ? "相同" : "不同");
        escaped = localized("給日常，\n多一點色彩。");
        joined = localized("Keep zoom "
                           "and pan.");
        stored = {localizationKey("高光"), "DateTimeOriginal"};
        quoted = localized("「%@」\"quoted\"");
        QString localized(const char *key);
        // localized("in a comment")
        /* localized("in a block comment") */
        separated = 1'000; character = localized(u'x' == c ? "字元" : "char");
    )");
    const std::set<QString> expected = {QStringLiteral("相片"),
                                        QStringLiteral("版本 %@"),
                                        QStringLiteral("相同"),
                                        QStringLiteral("不同"),
                                        QStringLiteral("給日常，\n多一點色彩。"),
                                        QStringLiteral("Keep zoom and pan."),
                                        QStringLiteral("高光"),
                                        QStringLiteral("「%@」\"quoted\""),
                                        QStringLiteral("字元"),
                                        QStringLiteral("char")};
    EXPECT_EQ(keysIn(lex(source)), expected);
}

// A key that reaches localized() through a variable is found only when it is marked with
// localizationKey(); a Chinese text anywhere else in the sources would be such a key unmarked.
// The language names of the settings picker are the only Chinese texts shown as they stand.
TEST(TranslationKeyScannerTest, EveryChineseTextInTheSourcesIsAKey)
{
    const std::set<QString> shownAsTheyStand = {QStringLiteral("繁體中文"), QStringLiteral("简体中文"),
                                                QStringLiteral("日本語"), QStringLiteral("廣東話（繁體）")};
    ASSERT_GT(programKeys().size(), 100u) << "the scan found too few keys to be looking in the right place";
    QStringList unmarked;
    for (const SourceFile &file : programSources()) {
        for (const QString &text : joinedLiterals(file.lexed, 0, file.lexed.code.size())) {
            if (isChinese(text) && !programKeys().count(text) && !shownAsTheyStand.count(text))
                unmarked.append(QStringLiteral("%1 in %2").arg(text, file.path));
        }
    }
    EXPECT_TRUE(unmarked.isEmpty())
        << "Chinese texts that are not keys (mark stored keys with localizationKey()): "
        << unmarked.join(QStringLiteral(" | ")).toStdString();
}

TEST(TranslationKeyScannerTest, ChineseTextsOutsideCallsAreSeenAndCommentsAreNot)
{
    const LexedSource lexed =
        lex(QStringLiteral("// \"註解\"\nconst char *label = \"拍攝日期\"; /* \"區塊\" */"));
    EXPECT_EQ(joinedLiterals(lexed, 0, lexed.code.size()), QStringList{QStringLiteral("拍攝日期")});
}

// ---- The tables ----

// Which keys need an entry in a table: the Traditional Chinese table gives the English keys their
// text and shows the Chinese keys as they stand; English needs none for its own keys; Simplified
// Chinese and Japanese need one for every key.
struct TableRule {
    const char *language;
    bool chineseKeysNeedEntries;
    bool englishKeysNeedEntries;
};

constexpr TableRule kTableRules[] = {
    {"zh-Hant", false, true}, {"en", true, false}, {"zh-Hans", true, true}, {"ja", true, true}};

void PrintTo(const TableRule &rule, std::ostream *out)
{
    *out << rule.language;
}

TEST(TranslationTableTest, EveryTableHasARule)
{
    QStringList ruled;
    for (const TableRule &rule : kTableRules)
        ruled.append(QString::fromLatin1(rule.language));
    EXPECT_EQ(ruled, Translations::tableLanguages());
}

class TableCoverageTest : public ::testing::TestWithParam<TableRule>
{
};

TEST_P(TableCoverageTest, EveryKeyInTheSourcesHasAnEntry)
{
    const TableRule rule = GetParam();
    std::unique_ptr<QTranslator> table = Translations::loadTable(QString::fromLatin1(rule.language),
                                                                 BundledResources::translationsDirectory());
    ASSERT_TRUE(table) << "no compiled table for " << rule.language;

    QStringList missing;
    for (const QString &key : programKeys()) {
        if (isChinese(key) ? !rule.chineseKeysNeedEntries : !rule.englishKeysNeedEntries)
            continue;
        if (table->translate(kTranslationContext, key.toUtf8().constData()).isEmpty())
            missing.append(key);
    }
    EXPECT_TRUE(missing.isEmpty()) << "keys without an entry in the " << rule.language << " table:\n"
                                   << missing.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TableCoverageTest, ::testing::ValuesIn(kTableRules),
    [](const ::testing::TestParamInfo<TableRule> &info) {
        return QString::fromLatin1(info.param.language).replace(u'-', u'_').toStdString();
    });

// A Chinese interface shows no English: every English key reads as Chinese in the Chinese
// tables, except the names and formats that stand as they are in every language.
TEST(TranslationTableTest, TheChineseTablesLeaveNoEnglishKeyInEnglish)
{
    const std::set<QString> standAsTheyAre = {QStringLiteral("MIRVAK.qx"), QStringLiteral("TINVA.QX"),
                                              QStringLiteral("RAW"), QStringLiteral("%lld / %lld")};
    for (const char *language : {"zh-Hant", "zh-Hans"}) {
        SCOPED_TRACE(language);
        std::unique_ptr<QTranslator> table =
            Translations::loadTable(QString::fromLatin1(language), BundledResources::translationsDirectory());
        ASSERT_TRUE(table);
        QStringList english;
        int translated = 0;
        for (const QString &key : programKeys()) {
            if (isChinese(key) || standAsTheyAre.count(key))
                continue;
            const QString text = table->translate(kTranslationContext, key.toUtf8().constData());
            if (isChinese(text))
                ++translated;
            else
                english.append(QStringLiteral("%1 → %2").arg(key, text));
        }
        EXPECT_GT(translated, 40) << "the scan found too few English keys";
        EXPECT_TRUE(english.isEmpty()) << "English keys that stay English:\n"
                                       << english.join(u'\n').toStdString();
    }
}

// The placeholders of a text in order, as formatLocalized reads them: %@, %d, %lld, %.6f, %2$@ ...
// and the escaped percent sign %%.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression placeholder(
        QStringLiteral(R"(%(?:%|(?:\d+\$)?[-+ #0-9.]*[hlqLzjt]*[@sdiufFeEgGxXc]))"));
    QStringList out;
    for (auto matches = placeholder.globalMatch(text); matches.hasNext();)
        out.append(matches.next().captured());
    return out;
}

TEST(TranslationTableTest, PlaceholdersAreReadAsTheFormatterReadsThem)
{
    const struct {
        QString text;
        QStringList expected;
    } cases[] = {
        {"%@  ·  第 %d 版", {"%@", "%d"}},
        {"正在讀取相機內容⋯ %d%%", {"%d", "%%"}},
        {"%lld ms, %.6f, %2$@ and %1$@", {"%lld", "%.6f", "%2$@", "%1$@"}},
        {"Zoom level (%)", {}},
        {"100 % off", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(placeholders(c.text), c.expected) << c.text.toStdString();
    // What the formatter fills agrees with what is counted here.
    EXPECT_EQ(formatLocalized(QStringLiteral("%@ %d%% %.6f (%) 100 % off"),
                              {QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("2.0")}),
              QStringLiteral("a 1% 2.0 (%) 100 % off"));
}

struct Entry {
    QString source;
    QString translation;
};

// The entries of a .ts table, or nothing when it does not parse.
std::optional<std::vector<Entry>> entriesOf(const QByteArray &ts)
{
    std::vector<Entry> entries;
    QXmlStreamReader xml(ts);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("message"))
            entries.push_back({});
        else if (xml.name() == QLatin1String("source") && !entries.empty())
            entries.back().source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation") && !entries.empty())
            entries.back().translation = xml.readElementText();
    }
    if (xml.hasError())
        return std::nullopt;
    return entries;
}

// The entries whose translation does not keep the placeholders of their key, one per line.
QStringList placeholderMismatches(const std::vector<Entry> &entries)
{
    QStringList out;
    for (const Entry &entry : entries) {
        const QStringList wanted = placeholders(entry.source);
        const QStringList found = placeholders(entry.translation);
        if (found != wanted)
            out.append(QStringLiteral("%1 → %2 (%3 instead of %4)")
                           .arg(entry.source, entry.translation, found.join(u' '), wanted.join(u' ')));
    }
    return out;
}

TEST(TranslationTableTest, AChangedDroppedOrReorderedPlaceholderIsReported)
{
    const QByteArray ts = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS><TS version="2.1" language="ja"><context><name>MIRVAK</name>
<message><source>%@  ·  第 %d 版</source><translation>%@  ·  バージョン %d</translation></message>
<message><source>%@  ·  第 %d 版</source><translation>バージョン %d · %@</translation></message>
<message><source>關於 %@</source><translation>について</translation></message>
<message><source>%d 張相片</source><translation>%lld 枚</translation></message>
<message><source>%d%%</source><translation>%d%</translation></message>
</context></TS>)";
    const std::optional<std::vector<Entry>> entries = entriesOf(ts);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 5u);
    const QStringList mismatches = placeholderMismatches(*entries);
    ASSERT_EQ(mismatches.size(), 4) << mismatches.join(u'\n').toStdString();
    EXPECT_TRUE(mismatches[0].startsWith(QStringLiteral("%@  ·  第 %d 版 → バージョン")));
    EXPECT_TRUE(mismatches[1].startsWith(QStringLiteral("關於 %@")));
    EXPECT_TRUE(mismatches[2].startsWith(QStringLiteral("%d 張相片")));
    EXPECT_TRUE(mismatches[3].startsWith(QStringLiteral("%d%%")));
}

TEST(TranslationTableTest, EveryEntryOfEveryTableKeepsItsPlaceholders)
{
    for (const QString &language : Translations::tableLanguages()) {
        const QString path = QStringLiteral(MIRVAK_TRANSLATIONS_DIR "/mirvak_") +
                             QString(language).replace(u'-', u'_') + QStringLiteral(".ts");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const std::optional<std::vector<Entry>> entries = entriesOf(file.readAll());
        ASSERT_TRUE(entries) << path.toStdString() << " does not parse";
        // The Traditional Chinese table holds the English keys only.
        EXPECT_GT(entries->size(), language == QLatin1String("zh-Hant") ? 50u : 100u) << path.toStdString();

        QStringList empty;
        std::map<QString, int> seen;
        for (const Entry &entry : *entries) {
            if (entry.translation.isEmpty())
                empty.append(entry.source);
            ++seen[entry.source];
        }
        EXPECT_TRUE(empty.isEmpty()) << language.toStdString() << " entries without a text: "
                                     << empty.join(QStringLiteral(" | ")).toStdString();
        for (const auto &[source, count] : seen)
            EXPECT_EQ(count, 1) << language.toStdString() << " has " << count << " entries for "
                                << source.toStdString();

        const QStringList mismatches = placeholderMismatches(*entries);
        EXPECT_TRUE(mismatches.isEmpty()) << language.toStdString() << " entries that change placeholders:\n"
                                          << mismatches.join(u'\n').toStdString();
    }
}

// The Traditional Chinese table is only for the keys written in English: an entry for a Chinese
// key would show another text in place of the key in the default interface.
TEST(TranslationTableTest, TheTraditionalChineseTableHoldsOnlyEnglishKeys)
{
    QFile file(QStringLiteral(MIRVAK_TRANSLATIONS_DIR "/mirvak_zh_Hant.ts"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<std::vector<Entry>> entries = entriesOf(file.readAll());
    ASSERT_TRUE(entries);
    QStringList chinese;
    for (const Entry &entry : *entries) {
        if (isChinese(entry.source))
            chinese.append(entry.source);
    }
    EXPECT_TRUE(chinese.isEmpty()) << "entries for Chinese keys: " << chinese.join(u' ').toStdString();
}

} // namespace
} // namespace mirvak
