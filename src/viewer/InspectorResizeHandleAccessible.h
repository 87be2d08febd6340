#pragma once
// What assistive technologies see of the inspector column's resize handle: a slider named
// "調整資料欄寬度" whose value is the column's shown width, with its current limits, a step of 20,
// and the increase and decrease actions (one step wider or narrower). Setting the value asks the
// window for that width. install() registers it for every InspectorResizeHandle.
//
// GUI thread only.

#include <QAccessibleWidget>

namespace mirvak {

class InspectorResizeHandle;

class InspectorResizeHandleAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit InspectorResizeHandleAccessible(InspectorResizeHandle *handle);

    // Registers the factory once per process.
    static void install();

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text text) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    InspectorResizeHandle *handle() const;
};

} // namespace mirvak
