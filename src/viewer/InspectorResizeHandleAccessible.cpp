/*
 * Presents the resize handle to Qt's accessibility layer as a slider. The factory registered by
 * install() wraps a handle when Qt asks for its interface, and value reads are then answered from
 * the numbers the handle last got through setWidthRange. Writes and the two step actions change no
 * width here: they emit the handle's own signals, so a value read back stays the old one until
 * setWidthRange brings a new one.
 */
#include "viewer/InspectorResizeHandleAccessible.h"

#include "viewer/InspectorResizeHandle.h"

#include <QKeySequence>

#include <cmath>

namespace mirvak {
namespace {

QAccessibleInterface *handleFactory(const QString &className, QObject *object)
{
    // Asked once per class up the hierarchy: answer for the handle's own class only.
    auto *handle = qobject_cast<InspectorResizeHandle *>(object);
    if (!handle || className != QLatin1String(handle->metaObject()->className()))
        return nullptr;
    // Qt caches the interface a factory returns and deletes it with the object, so nothing here
    // keeps the pointer.
    return new InspectorResizeHandleAccessible(handle);
}

} // namespace

InspectorResizeHandleAccessible::InspectorResizeHandleAccessible(InspectorResizeHandle *handle)
    : QAccessibleWidget(handle, QAccessible::Slider)
{
}

void InspectorResizeHandleAccessible::install()
{
    // Each handle's constructor calls install(); the initialiser of a local static runs once, so
    // many handles still add a single factory.
    static const bool installed = [] {
        QAccessible::installFactory(handleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

InspectorResizeHandle *InspectorResizeHandleAccessible::handle() const
{
    return static_cast<InspectorResizeHandle *>(widget());
}

void *InspectorResizeHandleAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The base class does not know of the value interface added beside it. The cast is needed
    // because that second base lies at another address than this object, which a void pointer
    // would lose.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString InspectorResizeHandleAccessible::text(QAccessible::Text text) const
{
    // Rounded to a whole number for reading out: 333.6 becomes "334", while currentValue() keeps
    // the fraction.
    if (text == QAccessible::Value)
        return QString::number(std::lround(handle()->shownWidth()));
    return QAccessibleWidget::text(text);
}

QVariant InspectorResizeHandleAccessible::currentValue() const
{
    return handle()->shownWidth();
}

void InspectorResizeHandleAccessible::setCurrentValue(const QVariant &value)
{
    bool ok = false;
    const double width = value.toDouble(&ok);
    // Input that is no number, infinite or NaN is dropped without a signal; a finite width outside
    // the limits is passed on as it is.
    if (ok && std::isfinite(width))
        emit handle()->widthRequested(width);
}

QVariant InspectorResizeHandleAccessible::maximumValue() const
{
    return handle()->maximumWidth();
}

QVariant InspectorResizeHandleAccessible::minimumValue() const
{
    return handle()->minimumWidth();
}

QVariant InspectorResizeHandleAccessible::minimumStepSize() const
{
    return handle()->widthStep();
}

QStringList InspectorResizeHandleAccessible::actionNames() const
{
    // The inherited actions stay on offer, which is why doAction and keyBindingsForAction hand
    // other names to the base class.
    return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
}

void InspectorResizeHandleAccessible::doAction(const QString &actionName)
{
    if (actionName == increaseAction())
        emit handle()->stepRequested(true);
    else if (actionName == decreaseAction())
        emit handle()->stepRequested(false);
    else
        QAccessibleWidget::doAction(actionName);
}

QStringList InspectorResizeHandleAccessible::keyBindingsForAction(const QString &actionName) const
{
    // Left widens the column (it grows towards the left), Right narrows it.
    if (actionName == increaseAction())
        return {QKeySequence(Qt::Key_Left).toString(QKeySequence::NativeText)};
    if (actionName == decreaseAction())
        return {QKeySequence(Qt::Key_Right).toString(QKeySequence::NativeText)};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

} // namespace mirvak
