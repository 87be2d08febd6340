#pragma once
// Interface texts are translation keys: the source text is the text itself (Traditional Chinese or
// English), looked up in the program's one translation context. Keys keep their printf-style
// placeholders (%@, %d, %lld, %.6f), which formatLocalized fills; QString::arg does not know them.

#include <QString>
#include <QStringList>

namespace mirvak {

inline constexpr const char *kTranslationContext = "MIRVAK";

// The translated text of a key (the key itself when no translation is installed).
QString localized(const char *key);

// Marks a key that is stored now and looked up with localized() later (tables of labels, a label
// handed to a helper). It only returns its argument; the translation tests read it as a key, so
// every key the program can show is found in the sources and checked against every table.
constexpr const char *localizationKey(const char *key)
{
    return key;
}

// Fills printf-style placeholders in order: %@ and %s take the text as it stands, %d/%i/%ld/%lld/%u
// and %f/%.Nf expect texts already formatted by the caller, %N$@ picks argument N, %% is a percent
// sign. A placeholder without an argument is left out.
QString formatLocalized(const QString &format, const QStringList &arguments);

// localized + formatLocalized.
QString localizedFormat(const char *key, const QStringList &arguments);

} // namespace mirvak
