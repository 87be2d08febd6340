/*
 * Picks the interface language and installs the translators for it. A stored override, or else the
 * system's languages, is matched by language and script against the languages on offer; the match
 * then decides the table to load and the Qt catalogue to go with it. install() runs this whole
 * path and returns the language of the table it installed, or an empty string when it installed
 * none.
 */
#include "platform/Translations.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace mirvak {
namespace {

// Holds no territory, so tags that differ only there compare equal: "de-AT" matches "de".
struct LanguageAndScript {
    QLocale::Language language;
    QLocale::Script script;
};

// QLocale fills in the likely script of a tag without one ("zh-TW" is Traditional Han).
std::optional<LanguageAndScript> identify(const QString &tag)
{
    const QLocale locale(tag);
    // QLocale falls back to the C locale for a tag it cannot interpret, so such a tag is skipped
    // instead of matched.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return std::nullopt;
    return LanguageAndScript{locale.language(), locale.script()};
}

} // namespace

// One entry that is not a string voids the whole override, and an empty list counts as no
// override; in both cases interfaceLanguage() uses the system's languages.
std::optional<QStringList> Translations::languageOverride(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return std::nullopt;
    QStringList tags;
    for (const QVariant &entry : stored.toList()) {
        if (entry.typeId() != QMetaType::QString)
            return std::nullopt;
        tags.append(entry.toString());
    }
    if (tags.isEmpty())
        return std::nullopt;
    return tags;
}

// The order of `preferences` decides before that of `available`: with fr, ja preferred and de, ja
// on offer, fr finds nothing and ja is returned. The result keeps the spelling used in
// `available`, which the exact string comparisons in tableFor() and hanFontFamily() depend on.
QString Translations::preferredLocalization(const QStringList &available, const QStringList &preferences)
{
    for (const QString &preference : preferences) {
        const std::optional<LanguageAndScript> wanted = identify(preference);
        if (!wanted)
            continue;
        for (const QString &candidate : available) {
            const std::optional<LanguageAndScript> offered = identify(candidate);
            if (offered && offered->language == wanted->language && offered->script == wanted->script)
                return candidate;
        }
    }
    return {};
}

QStringList Translations::interfaceLanguages()
{
    // These come first, so they win over a table language with the same language and script.
    QStringList languages = keysLanguages();
    for (const QString &language : tableLanguages()) {
        if (!languages.contains(language))
            languages.append(language);
    }
    return languages;
}

QString Translations::tableFor(const QString &interfaceLanguage)
{
    // The languages of keysLanguages() share the one table named by keysLanguage(); another
    // language is its own table name.
    return keysLanguages().contains(interfaceLanguage) ? keysLanguage() : interfaceLanguage;
}

QString Translations::interfaceLanguage(const QVariant &storedOverride, const QStringList &systemLanguages)
{
    // An override replaces the system's list and is not merged with it: if none of its tags match,
    // the result is keysLanguage(), even where a system language would have matched.
    const QStringList preferences = languageOverride(storedOverride).value_or(systemLanguages);
    const QString chosen = preferredLocalization(interfaceLanguages(), preferences);
    return chosen.isEmpty() ? keysLanguage() : chosen;
}

QString Translations::chooseTable(const QVariant &storedOverride, const QStringList &systemLanguages)
{
    return tableFor(interfaceLanguage(storedOverride, systemLanguages));
}

QString Translations::hanFontFamily(const QString &interfaceLanguage)
{
    static const QHash<QString, QString> faces = {
        {QStringLiteral("zh-Hant"), QStringLiteral("Noto Sans CJK TC")},
        {QStringLiteral("yue-Hant"), QStringLiteral("Noto Sans CJK HK")},
        {QStringLiteral("zh-Hans"), QStringLiteral("Noto Sans CJK SC")},
        {QStringLiteral("ja"), QStringLiteral("Noto Sans CJK JP")},
    };
    // A language without an entry gives an empty string.
    return faces.value(interfaceLanguage);
}

std::unique_ptr<QTranslator> Translations::loadTable(const QString &language, const QString &directory)
{
    if (language.isEmpty())
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    // "zh-Hant" becomes "mirvak_zh_Hant". If there is no such file, QTranslator::load() also tries
    // the name shortened at its underscores.
    const QString name = QStringLiteral("mirvak_") + QString(language).replace(u'-', u'_');
    if (!translator->load(name, directory))
        return nullptr;
    return translator;
}

QString Translations::qtCatalogueLocale(const QString &interfaceLanguage)
{
    // Debian ships no Cantonese catalogue of Qt; its written form is Traditional Chinese.
    if (interfaceLanguage == QLatin1String("zh-Hant") || interfaceLanguage == QLatin1String("yue-Hant"))
        return QStringLiteral("zh_TW");
    if (interfaceLanguage == QLatin1String("zh-Hans"))
        return QStringLiteral("zh_CN");
    // The empty result makes loadQtTable() load nothing; Qt's built-in texts are already English.
    if (interfaceLanguage == QLatin1String("en"))
        return {};
    return QString(interfaceLanguage).replace(QLatin1Char('-'), QLatin1Char('_'));
}

std::unique_ptr<QTranslator> Translations::loadQtTable(const QString &interfaceLanguage,
                                                       const QString &directory)
{
    const QString locale = qtCatalogueLocale(interfaceLanguage);
    if (locale.isEmpty())
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    const QString folder =
        directory.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : directory;
    // qt_<locale> gathers Qt's modules (qtbase: dialogs and buttons).
    if (!translator->load(QStringLiteral("qt_") + locale, folder))
        return nullptr;
    return translator;
}

QString Translations::install(const QVariant &storedOverride, const QStringList &systemLanguages,
                              const QString &directory)
{
    QCoreApplication *application = QCoreApplication::instance();
    const QString language = chooseTable(storedOverride, systemLanguages);
    std::unique_ptr<QTranslator> table = loadTable(language, directory);
    if (!application)
        return {};
    // Without a table the interface stays in keysLanguage(), so Qt's own dialogs follow that
    // language and not the chosen one.
    if (std::unique_ptr<QTranslator> qtTable = loadQtTable(table ? language : keysLanguage())) {
        QTranslator *installed = qtTable.release();
        // The application becomes the owner, so the translator outlives this call;
        // installTranslator() itself takes no ownership.
        installed->setParent(application);
        QCoreApplication::installTranslator(installed);
    }
    if (!table)
        return {};
    // Installed after Qt's catalogue because Qt searches the latest translator first, which gives
    // this table precedence.
    QTranslator *installed = table.release();
    installed->setParent(application);
    QCoreApplication::installTranslator(installed);
    return language;
}

} // namespace mirvak
