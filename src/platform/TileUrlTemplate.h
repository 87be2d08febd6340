#pragma once
// The address pattern of map tiles, such as https://tile.openstreetmap.org/{z}/{x}/{y}.png.
//
// A usable pattern is an absolute http or https address with a host, no user info, holding each
// of {z}, {x} and {y} and no other brace. The placeholders are only ever replaced by decimal
// integers, so a tile address cannot carry anything but the pattern's own text and numbers.
// Values, any thread.

#include "platform/TileKey.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace mirvak {

class TileUrlTemplate
{
public:
    // The pattern, or nothing when it is not usable (an empty text included).
    static std::optional<TileUrlTemplate> parse(const QString &text);

    QString text() const { return m_text; }
    // The address of one tile.
    QUrl url(const TileKey &key) const;

    friend bool operator==(const TileUrlTemplate &, const TileUrlTemplate &) = default;

private:
    explicit TileUrlTemplate(QString text) : m_text(std::move(text)) {}
    QString m_text;
};

} // namespace mirvak
