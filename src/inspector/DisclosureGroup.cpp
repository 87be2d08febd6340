#include "inspector/DisclosureGroup.h"

#include "viewer/AppPalette.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace mirvak {

DisclosureGroup::DisclosureGroup(const QString &label, QWidget *content, const QFont &font, QWidget *parent)
    : QWidget(parent), m_content(content)
{
    setFont(font);
    m_button = new QToolButton(this);
    m_button->setText(label);
    m_button->setFont(font);
    m_button->setAutoRaise(true);
    m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_button->setArrowType(Qt::RightArrow);
    m_button->setCursor(Qt::PointingHandCursor);
    // The inspector is light on every theme: its own text colour, not the desktop's.
    QPalette palette = m_button->palette();
    palette.setColor(QPalette::ButtonText, AppPalette::panel());
    palette.setColor(QPalette::WindowText, AppPalette::panel());
    m_button->setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_button, 0, Qt::AlignLeft);
    if (m_content) {
        m_content->setParent(this);
        m_content->setFont(font);
        m_content->setVisible(false);
        layout->addWidget(m_content);
    }
    connect(m_button, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
}

void DisclosureGroup::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    m_button->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    if (m_content)
        m_content->setVisible(expanded);
    emit expandedChanged(expanded);
}

} // namespace mirvak
