/*
 * Checks a tile address pattern once, in parse(), and fills it for each tile in url(). Both use
 * filled(), so a real tile address differs from the checked sample only in its numbers.
 */
#include "platform/TileUrlTemplate.h"

namespace mirvak {
namespace {

QString filled(QString text, const TileKey &key)
{
    text.replace(QLatin1String("{z}"), QString::number(key.z));
    text.replace(QLatin1String("{x}"), QString::number(key.x));
    text.replace(QLatin1String("{y}"), QString::number(key.y));
    return text;
}

} // namespace

std::optional<TileUrlTemplate> TileUrlTemplate::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    for (const char *placeholder : {"{z}", "{x}", "{y}"}) {
        if (!trimmed.contains(QLatin1String(placeholder)))
            return std::nullopt;
    }
    // Any brace left once the three placeholders are gone is a pattern we do not fill.
    QString rest = trimmed;
    rest.remove(QLatin1String("{z}")).remove(QLatin1String("{x}")).remove(QLatin1String("{y}"));
    // A pattern with {z}, {x}, {y} and {s} still holds {s} here and is refused.
    if (rest.contains(u'{') || rest.contains(u'}'))
        return std::nullopt;
    // The check runs on a filled address, tile 0/0/0, because that is the form url() builds; the
    // pattern itself is kept unfilled.
    const QUrl sample(filled(trimmed, TileKey{0, 0, 0}), QUrl::StrictMode);
    const QString scheme = sample.scheme().toLower();
    if (!sample.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        sample.host().isEmpty() || !sample.userInfo().isEmpty())
        return std::nullopt;
    return TileUrlTemplate(trimmed);
}

QUrl TileUrlTemplate::url(const TileKey &key) const
{
    return QUrl(filled(m_text, key), QUrl::StrictMode);
}

} // namespace mirvak
