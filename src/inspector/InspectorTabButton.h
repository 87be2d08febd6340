#pragma once
// One of the inspector's two tab buttons: its label centred, 13 px, white and semibold on a filled
// rounded rectangle (panel colour, radius 7) when selected, regular in the panel colour at 70 %
// on nothing otherwise. 32 high; the two buttons share the header row's width. Checkable, so
// assistive technology reads the selected one as checked; the panel sets the checked state.
// GUI thread only.

#include <QAbstractButton>

namespace mirvak {

class InspectorTabButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kHeight = 32;
    static constexpr int kFontSize = 13;
    static constexpr double kRadius = 7;

    explicit InspectorTabButton(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The whole rectangle takes the press, not only the label.
    bool hitButton(const QPoint &position) const override;
};

} // namespace mirvak
