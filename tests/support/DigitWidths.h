#pragma once
// For the places that show numbers meant to line up (counters, frame numbers, coordinates, exposure
// and recipe values): the widths of the ten digits in a font, and a scope that makes another face
// the application's font, so that a test can show such a place under a desktop font whose digits
// differ in width (the bundled handwriting face's do).

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QList>

#include <algorithm>

namespace mirvak::test {

// The distinct advances of 0 to 9 in `font`, smallest first: one value when its digits are tabular.
inline QList<qreal> digitAdvances(const QFont &font)
{
    const QFontMetricsF metrics(font);
    QList<qreal> advances;
    for (char digit = '0'; digit <= '9'; ++digit) {
        const qreal advance = metrics.horizontalAdvance(QLatin1Char(digit));
        if (std::none_of(advances.cbegin(), advances.cend(),
                         [&](qreal seen) { return qFuzzyCompare(seen, advance); }))
            advances.append(advance);
    }
    std::sort(advances.begin(), advances.end());
    return advances;
}

// Makes `font` the application's font while it lives (widgets made meanwhile take it), then puts
// the previous one back.
class ApplicationFontScope
{
public:
    explicit ApplicationFontScope(const QFont &font) : m_previous(QApplication::font())
    {
        QApplication::setFont(font);
    }
    ~ApplicationFontScope() { QApplication::setFont(m_previous); }
    ApplicationFontScope(const ApplicationFontScope &) = delete;
    ApplicationFontScope &operator=(const ApplicationFontScope &) = delete;

private:
    QFont m_previous;
};

} // namespace mirvak::test
