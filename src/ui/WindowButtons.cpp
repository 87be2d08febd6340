/*
 * Paints three window buttons and turns clicks on them into actions on the enclosing window. One
 * set of geometry functions serves both painting and hit testing, so the two agree. Entering and
 * leaving the widget drives the hover state, which shows the glyphs and is announced by a signal;
 * the opacity is not changed here but comes from outside. A click is remembered at the press and
 * carried out at the release.
 */
#include "ui/WindowButtons.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace mirvak {
namespace {

constexpr WindowButtons::Button kButtons[] = {WindowButtons::Button::close, WindowButtons::Button::minimise,
                                              WindowButtons::Button::maximise};

QColor fill(WindowButtons::Button button)
{
    switch (button) {
    case WindowButtons::Button::close:
        return QColor(255, 95, 87);
    case WindowButtons::Button::minimise:
        return QColor(254, 188, 46);
    case WindowButtons::Button::maximise:
        return QColor(40, 200, 64);
    }
    return {};
}

} // namespace

double WindowButtons::alphaFor(bool titleBarHidden, bool windowActive, bool hovering)
{
    return titleBarHidden && windowActive && !hovering ? 0.5 : 1.0;
}

WindowButtons::WindowButtons(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // The fixed size includes the hover margin, so enter and leave events already mark the wider
    // area around the buttons.
    setFixedSize(frameInBar().size());
}

// With the present constants the corner is 27 - 6 - 6 = 15 on both axes, the width 2 * 20 + 12 + 2
// * 6 = 64 and the height 24.
QRect WindowButtons::frameInBar()
{
    const int radius = kDiameter / 2;
    const int left = kCloseCentre - radius - kHoverMargin;
    const int top = kCloseCentre - radius - kHoverMargin;
    const int width = 2 * kSpacing + kDiameter + 2 * kHoverMargin;
    const int height = kDiameter + 2 * kHoverMargin;
    return QRect(left, top, width, height);
}

QRect WindowButtons::buttonRect(Button button)
{
    // The enum's order is the order on screen: minimise has index 1 and starts at 6 + 20 = 26.
    // Reordering the enum would move the buttons.
    const int index = int(button);
    return QRect(kHoverMargin + index * kSpacing, kHoverMargin, kDiameter, kDiameter);
}

void WindowButtons::setButtonAlpha(double alpha)
{
    // An unchanged value returns early and costs no repaint.
    if (m_alpha == alpha)
        return;
    m_alpha = alpha;
    update();
}

void WindowButtons::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    update();
    // Sent after the state is stored, so a slot that asks isHovering() gets the new value.
    emit hoverChanged(hovering);
}

void WindowButtons::trigger(Button button)
{
    QWidget *top = window();
    if (!top)
        return;
    switch (button) {
    case Button::close:
        top->close();
        break;
    case Button::minimise:
        top->showMinimized();
        break;
    case Button::maximise:
        // The maximise button toggles, going by the window's state at the moment of the click.
        if (top->isMaximized())
            top->showNormal();
        else
            top->showMaximized();
        break;
    }
}

void WindowButtons::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Applies to the glyphs as well as to the circles, since both are drawn with this painter.
    painter.setOpacity(m_alpha);
    for (Button button : kButtons) {
        // Half a pixel in on each side keeps the one-pixel outline, which is centred on the path,
        // inside the 12-pixel square.
        const QRectF circle = QRectF(buttonRect(button)).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(fill(button).darker(125), 1));
        painter.setBrush(fill(button));
        painter.drawEllipse(circle);
        if (!m_hovering)
            continue;
        // The glyphs show while the pointer is near, as on the desktops that draw such buttons.
        painter.setPen(QPen(QColor(0, 0, 0, 150), 1.3, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = circle.center();
        const double d = 2.6;
        switch (button) {
        case Button::close:
            painter.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
            painter.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
            break;
        case Button::minimise:
            painter.drawLine(c + QPointF(-d - 0.5, 0), c + QPointF(d + 0.5, 0));
            break;
        case Button::maximise:
            painter.drawLine(c + QPointF(-d - 0.5, 0), c + QPointF(d + 0.5, 0));
            painter.drawLine(c + QPointF(0, -d - 0.5), c + QPointF(0, d + 0.5));
            break;
        }
    }
}

void WindowButtons::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void WindowButtons::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void WindowButtons::mousePressEvent(QMouseEvent *event)
{
    // -1 means no button is held. Any new press clears the earlier one, so a right press during a
    // left press cancels it.
    m_pressed = -1;
    for (Button button : kButtons) {
        // The test uses the bounding square, so its corners outside the circle count too.
        if (event->button() == Qt::LeftButton && buttonRect(button).contains(event->position().toPoint()))
            m_pressed = int(button);
    }
    event->accept();
}

void WindowButtons::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressed;
    // Forgotten before the action runs, so one press triggers at most once.
    m_pressed = -1;
    event->accept();
    // The release must fall on the button that was pressed; sliding off it before letting go
    // cancels the click.
    if (pressed >= 0 && buttonRect(Button(pressed)).contains(event->position().toPoint()))
        trigger(Button(pressed));
}

} // namespace mirvak
