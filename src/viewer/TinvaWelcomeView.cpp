/*
 * Builds the welcome screen once, in the constructor, as two sibling layers: a bokeh background
 * and a column widget whose layout stacks the title, tagline, button, hint, divider and footer.
 * The view has no layout of its own, so each resize stretches the bokeh over the whole view and
 * then has layoutColumn() centre the column. Painting adds only the ink fill that lies behind both
 * layers. A click on the button leaves as openRequested; nothing here opens a file.
 */
#include "viewer/TinvaWelcomeView.h"

#include "platform/Localization.h"
#include "resources/BundledResources.h"
#include "ui/AppPalette.h"
#include "ui/SymbolIcon.h"
#include "ui/TinvaSpectrumMark.h"
#include "viewer/TinvaBokehBackground.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mirvak {
namespace {

// Both are white with partial opacity (92% and 55%), so the text takes on some of the ink and
// bokeh behind it.
const QColor kPrimary = QColor::fromRgbF(1, 1, 1, 0.92f);
const QColor kSecondary = QColor::fromRgbF(1, 1, 1, 0.55f);

QFont displayFont(const QFont &base, int pixels)
{
    QFont font = BundledResources::displayFont(base);
    font.setPixelSize(pixels);
    font.setWeight(QFont::Light);
    return font;
}

// The parent owns the returned label. Plain text format keeps QLabel from reading the content as
// markup, and the colour goes into WindowText, the palette role a label draws its text with.
QLabel *text(const QString &content, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QFont systemFont(const QFont &base, int pixels)
{
    QFont font = base;
    font.setPixelSize(pixels);
    return font;
}

} // namespace

TinvaWelcomeView::TinvaWelcomeView(Clock &clock, DesktopAccessibility *accessibility, QWidget *parent)
    : QWidget(parent)
{
    m_bokeh = new TinvaBokehBackground(clock, accessibility, this);

    m_column = new QWidget(this);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(kColumnPadding, kColumnPadding, kColumnPadding, kColumnPadding);
    column->setSpacing(kColumnSpacing);
    column->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // 1. The mark and the product's name.
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(new TinvaSpectrumMark(m_column), 0, Qt::AlignVCenter);
    titleRow->addWidget(text(localized("MIRVAK.qx"), displayFont(font(), 32), kPrimary, m_column), 0,
                        Qt::AlignVCenter);
    titleRow->addStretch(1);
    column->addLayout(titleRow);

    // 2. The tagline, wrapping onto more lines on a narrow window rather than being cut.
    auto *tagline = new QVBoxLayout;
    tagline->setSpacing(8);
    QLabel *headline = text(localized("給日常，\n多一點色彩。"), displayFont(font(), 54), kPrimary, m_column);
    // Wrapping makes the label's height depend on its width, which is why layoutColumn() asks the
    // column for heightForWidth().
    headline->setWordWrap(true);
    tagline->addWidget(headline);
    QLabel *subtitle =
        text(localized("看見照片，也看見當時的配方。"), systemFont(font(), 15), kSecondary, m_column);
    subtitle->setWordWrap(true);
    tagline->addWidget(subtitle);
    column->addLayout(tagline);

    // 3. The button.
    m_openButton = new QPushButton(localized("開啟相片或資料夾"), m_column);
    m_openButton->setIcon(SymbolIcon::icon(QStringLiteral("folder"), Qt::white, 16, devicePixelRatioF()));
    m_openButton->setFont(systemFont(font(), 14));
    m_openButton->setCursor(Qt::PointingHandCursor);
    // A pressed button is also hovered, and of equally specific rules the last one wins, so the
    // pressed rule must follow the hover rule.
    m_openButton->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px;"
                       " padding: 8px 14px; }"
                       "QPushButton:hover { background: %2; }"
                       "QPushButton:pressed { background: %3; }")
            .arg(AppPalette::mist().name(), AppPalette::mist().lighter(112).name(),
                 AppPalette::mist().darker(115).name()));
    connect(m_openButton, &QPushButton::clicked, this, &TinvaWelcomeView::openRequested);
    column->addWidget(m_openButton, 0, Qt::AlignLeft);

    // 4. The hint.
    m_hint = text(localized("或將資料夾拖到這裡  ·  Ctrl+O"), systemFont(font(), 11), kSecondary, m_column);
    column->addWidget(m_hint);

    // 5. A short divider with 6 above and below.
    auto *divider = new QFrame(m_column);
    divider->setFixedSize(64, 1);
    divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,46); border: none;"));
    // This adds to the column's own spacing of 22, so the divider stands 28 from its neighbours on
    // both sides.
    column->addSpacing(6);
    column->addWidget(divider);
    column->addSpacing(6);

    // 6. What it reads.
    auto *footer = new QHBoxLayout;
    footer->setSpacing(6);
    auto *aperture = new QLabel(m_column);
    aperture->setPixmap(
        SymbolIcon::pixmap(QStringLiteral("camera.aperture"), kSecondary, 11, devicePixelRatioF()));
    footer->addWidget(aperture);
    footer->addWidget(
        text(localized("OM SYSTEM / Olympus · JPEG 配方讀取"), systemFont(font(), 10), kSecondary, m_column));
    footer->addStretch(1);
    column->addLayout(footer);
}

void TinvaWelcomeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppPalette::ink());
}

void TinvaWelcomeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_bokeh->setGeometry(rect());
    layoutColumn();
}

// The content's 400 plus 36 of padding on each side gives 472: a view 1000 wide places the column
// at x = 264, while one 300 wide gives it all 300 at x = 0.
void TinvaWelcomeView::layoutColumn()
{
    // At most 400 wide (padding included), centred in the screen; narrower windows shrink it.
    const int width = std::min(kColumnMaxWidth + 2 * kColumnPadding, this->width());
    // heightForWidth() is -1 when no item's height depends on its width, so the size hint serves
    // as the floor; the view's height caps the result, which keeps y from going negative.
    const int height =
        std::min(this->height(), std::max(m_column->heightForWidth(width), m_column->sizeHint().height()));
    m_column->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
    // Keeps the bokeh beneath the column, so it cannot cover the text or the button.
    m_bokeh->lower();
}

} // namespace mirvak
