#pragma once
// One button of the colour card's wheel/wave switch: its text centred, 11 px, on a filled rounded
// rectangle when selected (white semibold text) and on nothing otherwise (panel-coloured medium
// text at 72 %). Checkable, so assistive technology reads the selected one as checked.
// GUI thread only.

#include <QAbstractButton>

namespace mirvak {

class ChartStyleButton : public QAbstractButton
{
    Q_OBJECT
public:
    ChartStyleButton(const QString &text, bool wave, QWidget *parent = nullptr);

    // The `wave` value this button selects.
    bool wave() const { return m_wave; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    bool m_wave;
};

} // namespace mirvak
