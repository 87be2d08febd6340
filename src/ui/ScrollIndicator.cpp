/*
 * Restyles an existing scroll bar by composing one stylesheet from its orientation, its style's
 * thickness and two colours, and setting it in a single step. The orientation is read once, so a
 * bar that is turned later needs another call.
 */
#include "ui/ScrollIndicator.h"

#include "ui/AppPalette.h"

#include <QColor>
#include <QScrollBar>
#include <QStyle>

namespace mirvak {

namespace {

// A colour with its alpha, as a stylesheet reads it (alpha 0 is transparent).
QString cssColour(const QColor &colour)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

QString accent(double alpha)
{
    // The given alpha replaces the colour's own; 0.55 comes out as 140 of 255 in the sheet.
    QColor colour = AppPalette::mist();
    colour.setAlphaF(float(alpha));
    return cssColour(colour);
}

} // namespace

void showAsScrollIndicator(QScrollBar *bar, const QColor &track)
{
    // Asked before the sheet is set, while the bar still answers with the thickness of its present
    // style.
    const int thickness = bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    const bool horizontal = bar->orientation() == Qt::Horizontal;
    // Across the bar and along it, in the stylesheet's words.
    const QString across = horizontal ? QStringLiteral("height") : QStringLiteral("width");
    const QString along = horizontal ? QStringLiteral("width") : QStringLiteral("height");
    // The handle is 6 pixels thick, centred in the bar, and stops 2 pixels short of its ends.
    const int inset = qMax(0, (thickness - 6) / 2);
    // The first margin value is for top and bottom, the second for left and right. An extent of 14
    // gives an inset of 4, so a horizontal handle gets "4px 2px" and a vertical one "2px 4px".
    const QString handleMargin =
        horizontal ? QStringLiteral("%1px 2px").arg(inset) : QStringLiteral("2px %1px").arg(inset);

    const QString orientation = horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical");
    const auto piece = [&orientation](const char *name) {
        return QStringLiteral("QScrollBar::%1:%2").arg(QLatin1String(name), orientation);
    };
    QString sheet;
    // The thickness is turned into a string because the arg() that fills several places in one
    // pass takes strings only.
    sheet += QStringLiteral("QScrollBar:%1 { background: %2; border: none; margin: 0; %3: %4px; }")
                 .arg(orientation, cssColour(track), across, QString::number(thickness));
    sheet += QStringLiteral("%1 { background: %2; border-radius: 3px; margin: %3; min-%4: 32px; }")
                 .arg(piece("handle"), accent(0.55), handleMargin, along);
    sheet += QStringLiteral("%1:hover, %1:pressed { background: %2; }").arg(piece("handle"), accent(0.85));
    // Zero length along the bar removes the arrow buttons and leaves their room to the track.
    sheet += QStringLiteral("%1, %2 { border: none; background: none; %3: 0; }")
                 .arg(piece("add-line"), piece("sub-line"), along);
    // The page areas lie over the track and would otherwise hide its colour.
    sheet += QStringLiteral("%1, %2 { background: none; }").arg(piece("add-page"), piece("sub-page"));
    bar->setStyleSheet(sheet);
}

} // namespace mirvak
