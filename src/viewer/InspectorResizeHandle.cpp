#include "viewer/InspectorResizeHandle.h"

#include "platform/Localization.h"
#include "viewer/InspectorColumnWidth.h"

#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>

namespace mirvak {

InspectorResizeHandle::InspectorResizeHandle(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(localized("調整資料欄寬度"));
}

void InspectorResizeHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Global positions: the handle itself moves with the column while the drag runs.
    m_pressedAt = event->globalPosition();
    m_pressed = true;
    m_dragging = false;
    event->accept();
}

void InspectorResizeHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPointF moved = event->globalPosition() - m_pressedAt;
    if (!m_dragging && QLineF(QPointF(), moved).length() < InspectorColumnWidth::dragThreshold)
        return;
    m_dragging = true;
    emit dragMoved(moved.x());
}

void InspectorResizeHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (!m_dragging)
        return; // shorter than the threshold: nothing
    m_dragging = false;
    emit dragEnded((event->globalPosition() - m_pressedAt).x());
}

void InspectorResizeHandle::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        emit stepRequested(event->key() == Qt::Key_Left);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace mirvak
