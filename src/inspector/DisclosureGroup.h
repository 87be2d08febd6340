#pragma once
// A labelled group whose content shows and hides: a flat button with an arrow (right when closed,
// down when open) and the label, the content below it. Collapsed at first; whether it is open is
// its own state and goes with it. The arrow is drawn in the button's text colour (ButtonText of
// its palette) at full strength, whatever the style would make of an arrow, and follows a palette
// change. GUI thread only.

#include <QWidget>

class QToolButton;

namespace mirvak {

class DisclosureGroup : public QWidget
{
    Q_OBJECT
public:
    // Takes ownership of content. The font applies to the whole group, label included.
    DisclosureGroup(const QString &label, QWidget *content, const QFont &font, QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QToolButton *button() const { return m_button; }
    QWidget *content() const { return m_content; }

signals:
    void expandedChanged(bool expanded);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateArrow();

    QToolButton *m_button;
    QWidget *m_content;
    bool m_expanded = false;
};

} // namespace mirvak
