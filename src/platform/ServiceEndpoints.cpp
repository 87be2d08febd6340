/*
 * Finds the recipe service's address by walking from the environment to the defaults store to the
 * built-in constant. Each configured text must pass parseServiceBaseUrl(), and one that does not
 * is passed over silently in favour of the next source. The constant skips that check, so the
 * caller gets an address in every case.
 */
#include "platform/ServiceEndpoints.h"

#include "platform/DefaultsStore.h"

#include <QVariant>

namespace mirvak {

std::optional<QUrl> parseServiceBaseUrl(const QString &text)
{
    // Strict mode makes malformed text invalid, where the default mode would try to repair it.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    if (url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    return url;
}

QUrl recipeServiceBaseUrl(const DefaultsStore *defaults)
{
    if (qEnvironmentVariableIsSet(kRecipeServiceUrlEnvironment)) {
        if (auto url = parseServiceBaseUrl(qEnvironmentVariable(kRecipeServiceUrlEnvironment)))
            return *url;
    }
    if (defaults) {
        const QVariant stored = defaults->value(QString::fromLatin1(kRecipeServiceUrlDefaultsKey));
        // Only a real string counts; toString() would also convert a stored number.
        if (stored.typeId() == QMetaType::QString) {
            if (auto url = parseServiceBaseUrl(stored.toString()))
                return *url;
        }
    }
    return QUrl(QString::fromLatin1(kRecipeServiceDefaultUrl));
}

} // namespace mirvak
