#pragma once
// Which translation table the interface uses, chosen once at start.
//
// The interface texts are keys in Traditional Chinese or English. The program ships tables for
// Traditional Chinese (texts for the keys written in English; the Chinese keys stand as they are),
// English, Simplified Chinese and Japanese. Traditional Chinese is the default, and Cantonese
// (Traditional) reads the same table. The user's preference list is the "AppleLanguages" override
// in the defaults store when that is a non-empty list of texts, otherwise the system's UI
// languages; the first entry that names a language the program has decides.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QTranslator;

namespace mirvak {

class Translations
{
public:
    // Key of the language override in the defaults store: a list of language tags.
    static constexpr const char *languageOverrideKey = "AppleLanguages";

    // The language of the Chinese keys, and the interface's when nothing else is picked.
    static QString keysLanguage() { return QStringLiteral("zh-Hant"); }
    // Languages written like the Chinese keys, which show them as they stand: the keys' own and
    // Cantonese written in Traditional characters. Both read the Traditional Chinese table.
    static QStringList keysLanguages() { return {keysLanguage(), QStringLiteral("yue-Hant")}; }

    // Languages with a table, each stored as mirvak_<tag with '_' for '-'>.qm (mirvak_zh_Hans.qm).
    static QStringList tableLanguages()
    {
        return {QStringLiteral("zh-Hant"), QStringLiteral("en"), QStringLiteral("zh-Hans"),
                QStringLiteral("ja")};
    }

    // Every language the interface can show: keysLanguages() and tableLanguages(), each once.
    static QStringList interfaceLanguages();

    // The table an interface language reads: the Traditional Chinese one for the languages the
    // keys serve, else the language's own.
    static QString tableFor(const QString &interfaceLanguage);

    // The stored override as a preference list, or nothing when it is absent, not a list of texts,
    // or empty.
    static std::optional<QStringList> languageOverride(const QVariant &stored);

    // The first entry of `available` that the earliest matching preference picks, or an empty text.
    // A preference matches a language when both name the same language in the same script (so
    // "zh-TW" and "zh-HK" match "zh-Hant", "zh-CN" matches "zh-Hans", "en-GB" matches "en");
    // unknown tags match nothing.
    static QString preferredLocalization(const QStringList &available, const QStringList &preferences);

    // The language the interface shows: one of interfaceLanguages(), the keys' own (zh-Hant) when
    // the preferences pick nothing we have.
    static QString interfaceLanguage(const QVariant &storedOverride, const QStringList &systemLanguages);

    // The table to load, a tag of tableLanguages(): tableFor() of the interface language.
    static QString chooseTable(const QVariant &storedOverride, const QStringList &systemLanguages);

    // The face of the Noto CJK fonts (Debian's fonts-noto-cjk) whose Han glyphs follow the
    // conventions of the interface language ("ja" → "Noto Sans CJK JP"), or an empty text for
    // English, where Han text is rare and the system's choice stands. Without it, fontconfig picks
    // the glyph forms by the system locale, so a Japanese interface on a C or Chinese locale
    // draws Chinese forms and the other way round.
    static QString hanFontFamily(const QString &interfaceLanguage);

    // The table for `language` from `directory`, or nothing when there is none.
    static std::unique_ptr<QTranslator> loadTable(const QString &language, const QString &directory);

    // Qt's own texts (file dialogs, dialog buttons) in the interface language: the locale name of
    // Qt's catalogue for a language of ours ("zh-Hant" and "yue-Hant" → "zh_TW", "zh-Hans" →
    // "zh_CN", "ja" → "ja"), empty for English (Qt's own).
    static QString qtCatalogueLocale(const QString &interfaceLanguage);
    // Qt's catalogue for the interface language from `directory` (Qt's translations folder when
    // empty), or nothing when there is none.
    static std::unique_ptr<QTranslator> loadQtTable(const QString &interfaceLanguage,
                                                    const QString &directory = QString());

    // Chooses, loads and installs the table on the application, which then owns it, and Qt's own
    // catalogue for the same language. Answers the table's language, or an empty text when no
    // table loaded and the keys stay as they are.
    static QString install(const QVariant &storedOverride, const QStringList &systemLanguages,
                           const QString &directory);
};

} // namespace mirvak
