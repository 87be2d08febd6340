#pragma once
// Close, minimise and maximise for a window without a title bar of the desktop's: three round
// buttons in the header bar, the close button's centre 27 from the bar's left and top edge (the
// header is the top of the window's content), the other two to its right, 20 apart.
//
// The pointer counts as over the buttons within 6 around them (hoverChanged). Their opacity is what
// the window's controller decides (setButtonAlpha): dimmed to 0.5 only while the title bar is
// hidden, the window is active and the pointer is not near them (alphaFor()).
//
// The buttons act on the top-level window they are in. GUI thread only.

#include <QRect>
#include <QWidget>

namespace mirvak {

class WindowButtons : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDiameter = 12;
    static constexpr int kSpacing = 20;     // centre to centre
    static constexpr int kCloseCentre = 27; // from the left and top edge of the bar
    static constexpr int kHoverMargin = 6;

    enum class Button { close, minimise, maximise };

    // 0.5 while the title bar is hidden, the window active and the pointer away; else 1.0.
    static double alphaFor(bool titleBarHidden, bool windowActive, bool hovering);

    explicit WindowButtons(QWidget *parent = nullptr);

    // The widget's geometry in its parent (the bar): the three buttons with the hover margin.
    static QRect frameInBar();
    // A button's circle in the widget's own coordinates.
    static QRect buttonRect(Button button);

    double buttonAlpha() const { return m_alpha; }
    void setButtonAlpha(double alpha);
    bool isHovering() const { return m_hovering; }

    QSize sizeHint() const override { return frameInBar().size(); }

    // Runs a button's action on the window, as a click does.
    void trigger(Button button);

signals:
    void hoverChanged(bool hovering);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setHovering(bool hovering);

    double m_alpha = 1.0;
    bool m_hovering = false;
    int m_pressed = -1;
};

} // namespace mirvak
