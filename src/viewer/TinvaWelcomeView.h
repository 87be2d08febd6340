#pragma once
// The welcome screen of a window that shows no image and no error: the product's name and tagline
// over the ink surface with the drifting bokeh, a button that opens the Open panel
// (openRequested; the window's owner connects it), and the hint that files and folders can be
// dropped on the window. Drops pass through it to the window content.
//
// GUI thread only. The clock and the accessibility object are the bokeh's (see
// TinvaBokehBackground).

#include <QWidget>

class QLabel;
class QPushButton;

namespace mirvak {

class Clock;
class DesktopAccessibility;
class TinvaBokehBackground;

class TinvaWelcomeView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumnMaxWidth = 400;
    static constexpr int kColumnPadding = 36;
    static constexpr int kColumnSpacing = 22;

    TinvaWelcomeView(Clock &clock, DesktopAccessibility *accessibility, QWidget *parent = nullptr);

    TinvaBokehBackground *bokeh() const { return m_bokeh; }
    QPushButton *openButton() const { return m_openButton; }
    QLabel *hint() const { return m_hint; }
    QWidget *column() const { return m_column; }

signals:
    void openRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutColumn();

    TinvaBokehBackground *m_bokeh;
    QWidget *m_column;
    QPushButton *m_openButton;
    QLabel *m_hint;
};

} // namespace mirvak
