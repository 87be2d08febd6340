#include "ui/ScrollIndicator.h"

#include "ui/AppPalette.h"

#include <QColor>
#include <QScrollBar>
#include <QStyle>

namespace mirvak {

namespace {

QString cssColour(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

} // namespace

void showAsScrollIndicator(QScrollBar *bar, const QColor &track)
{
    const int thickness = bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    // The handle is 6 pixels thick, centred in the bar.
    const int inset = qMax(0, (thickness - 6) / 2);
    const bool horizontal = bar->orientation() == Qt::Horizontal;
    const QString along = horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical");
    const QString sheet =
        QStringLiteral("QScrollBar:%1 { background: %2; border: none; margin: 0; %3: %4px; }"
                       "QScrollBar::handle:%1 { background: %5; border-radius: 3px; margin: %6; %7: 32px; }"
                       "QScrollBar::handle:%1:hover, QScrollBar::handle:%1:pressed { background: %8; }"
                       "QScrollBar::add-line:%1, QScrollBar::sub-line:%1 { border: none; background: none; %9: 0; }"
                       "QScrollBar::add-page:%1, QScrollBar::sub-page:%1 { background: none; }")
            .arg(along, track.alpha() == 0 ? QStringLiteral("transparent") : cssColour(track, track.alphaF()),
                 horizontal ? QStringLiteral("height") : QStringLiteral("width"), QString::number(thickness),
                 cssColour(AppPalette::mist(), 0.55),
                 horizontal ? QStringLiteral("%1px 2px").arg(inset) : QStringLiteral("2px %1px").arg(inset),
                 horizontal ? QStringLiteral("min-width") : QStringLiteral("min-height"),
                 cssColour(AppPalette::mist(), 0.85), horizontal ? QStringLiteral("width") : QStringLiteral("height"));
    bar->setStyleSheet(sheet);
}

} // namespace mirvak
