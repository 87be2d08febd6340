/*
 * Shows or hides one content widget under a header button. A click goes through setExpanded(),
 * which is also the entry for code, so state, arrow, visibility and signal stay in step. The arrow
 * is a pixmap with its colour baked in, so updateArrow() has to draw it anew when the state
 * changes and when the event filter sees a new palette on the button.
 */
#include "inspector/DisclosureGroup.h"

#include "ui/AppPalette.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace mirvak {
namespace {

constexpr int kArrowSize = 9; // logical pixels, square

// A chevron pointing right (closed) or down (open) in `color`.
QPixmap chevron(bool open, const QColor &color, qreal devicePixelRatio)
{
    // At ratio 2 this is 18 device pixels; with the ratio set on the pixmap, the painter below
    // still works in 9 logical units.
    const int pixels = std::max(1, int(std::lround(kArrowSize * devicePixelRatio)));
    QPixmap pixmap(pixels, pixels);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    const qreal s = kArrowSize;
    QPainterPath path;
    if (open) {
        path.moveTo(s * 0.15, s * 0.32);
        path.lineTo(s * 0.5, s * 0.68);
        path.lineTo(s * 0.85, s * 0.32);
    } else {
        path.moveTo(s * 0.32, s * 0.15);
        path.lineTo(s * 0.68, s * 0.5);
        path.lineTo(s * 0.32, s * 0.85);
    }
    painter.drawPath(path);
    return pixmap;
}

} // namespace

DisclosureGroup::DisclosureGroup(const QString &label, QWidget *content, const QFont &font, QWidget *parent)
    : QWidget(parent), m_content(content)
{
    setFont(font);
    m_button = new QToolButton(this);
    m_button->setText(label);
    m_button->setFont(font);
    m_button->setAutoRaise(true);
    m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Our own arrow as the icon: a style's arrow (setArrowType) takes its own colour, Fusion's a
    // faded one, which reads as grey on the dark match card.
    m_button->setIconSize(QSize(kArrowSize, kArrowSize));
    m_button->setCursor(Qt::PointingHandCursor);
    // The inspector is light on every theme: its own text colour, not the desktop's.
    QPalette palette = m_button->palette();
    palette.setColor(QPalette::ButtonText, AppPalette::panel());
    palette.setColor(QPalette::WindowText, AppPalette::panel());
    m_button->setPalette(palette);
    // Gives the button its first icon. It comes after setPalette() because the colour is read from
    // the button's palette, and the event filter is not installed yet to catch that change.
    updateArrow();
    m_button->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_button, 0, Qt::AlignLeft);
    // Content may be null; the group is then just a header that still toggles and signals.
    if (m_content) {
        m_content->setParent(this);
        m_content->setFont(font);
        // An explicit hide, so that showing the group later does not show the content along with
        // it.
        m_content->setVisible(false);
        layout->addWidget(m_content);
    }
    connect(m_button, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
}

void DisclosureGroup::setExpanded(bool expanded)
{
    // Setting the current state again emits nothing, so a slot that writes the value back cannot
    // loop.
    if (m_expanded == expanded)
        return;
    // Set before updateArrow(), which reads it to choose the direction.
    m_expanded = expanded;
    updateArrow();
    if (m_content)
        m_content->setVisible(expanded);
    // Emitted last, so listeners find arrow and content already in the new state.
    emit expandedChanged(expanded);
}

bool DisclosureGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_button && event->type() == QEvent::PaletteChange)
        updateArrow();
    // The event is passed on rather than consumed, so the button still handles its own palette
    // change.
    return QWidget::eventFilter(watched, event);
}

void DisclosureGroup::updateArrow()
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The Active group is named so that an arrow redrawn while the window is inactive keeps the
    // full colour.
    const QColor color = m_button->palette().color(QPalette::Active, QPalette::ButtonText);
    // Drawn at twice the logical size at least, even when the application reports a ratio of 1.
    m_button->setIcon(QIcon(chevron(m_expanded, color, std::max<qreal>(ratio, 2.0))));
}

} // namespace mirvak
