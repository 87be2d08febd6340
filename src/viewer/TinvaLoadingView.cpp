/*
 * Draws a card with a message under a row of coloured letters that jump one after another. The
 * shadow, card and message are rendered once into a pixmap; paintCard() draws that and then the
 * letters, at offsets computed from the time since the view was shown. A frame timer repaints only
 * the letter row and rearms itself, and updateTimer() starts or stops it by the frame gate and the
 * reduce-motion setting. The cached images, the centring and the repainted rectangle all build on
 * sizeHint(), so they must keep using the same measure.
 */
#include "viewer/TinvaLoadingView.h"

#include "platform/DesktopAccessibility.h"
#include "platform/Localization.h"
#include "ui/AppPalette.h"
#include "ui/TinvaSpectrumMark.h"
#include "viewer/FrameGate.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

namespace mirvak {
namespace {

// paintCard() indexes this by kLetterCount while the row width sums the whole string, so the two
// lengths must agree.
const QString kLetters = QStringLiteral("TINVA");
// Added between letters on top of the 1.0 spacing that letterFont() sets.
constexpr double kLetterSpacing = 3.0;
constexpr double kRowHeight = 44.0;
constexpr double kStackSpacing = 12.0;
constexpr double kPadding = 24.0;
constexpr double kCornerRadius = 20.0;
const QColor kMessageColor(98, 105, 120);

// Three box blurs in a row approach a Gaussian; alpha only, in place.
void blurAlpha(QImage &image, int radius)
{
    if (radius < 1)
        return;
    const int w = image.width();
    const int h = image.height();
    // Holds the alphas of one row or column as they were, because the pass overwrites pixels whose
    // old values the window still needs.
    std::vector<int> line(size_t(std::max(w, h)));
    auto pass = [&](bool horizontal) {
        const int length = horizontal ? w : h;
        const int lines = horizontal ? h : w;
        for (int l = 0; l < lines; ++l) {
            // The cast needs 32-bit pixels, which shadowImage() provides with its ARGB32 image.
            auto pixel = [&](int i) -> QRgb & {
                return reinterpret_cast<QRgb *>(image.scanLine(horizontal ? l : i))[horizontal ? i : l];
            };
            for (int i = 0; i < length; ++i)
                line[size_t(i)] = qAlpha(pixel(i));
            // The sum starts as the window around pixel 0; positions outside the image count as
            // transparent.
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += (i >= 0 && i < length) ? line[size_t(i)] : 0;
            for (int i = 0; i < length; ++i) {
                // With radius 1, alphas 0 0 30 0 0 become 0 10 10 10 0. The division rounds down.
                const int a = sum / (2 * radius + 1);
                pixel(i) = qRgba(0, 0, 0, a);
                const int out = i - radius;
                const int in = i + radius + 1;
                // Slides the window by one pixel, adding the one that enters and taking off the
                // one that leaves, so the cost per pixel does not grow with the radius.
                sum += (in < length ? line[size_t(in)] : 0) - (out >= 0 ? line[size_t(out)] : 0);
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
}

} // namespace

double TinvaLoadingView::bounceOffset(double seconds, int letter, bool reduceMotion)
{
    // A NaN would pass both comparisons below and reach the painter as a coordinate.
    if (reduceMotion || !std::isfinite(seconds))
        return 0.0;
    // Each letter runs on its own time, kLetterDelay behind the one before it; below zero its
    // first jump has not begun.
    const double d = seconds - kLetterDelay * letter;
    if (d < 0)
        return 0.0;
    // The position within the cycle, 0 up to 1. The jump takes the first kJumpFraction of it and
    // the letter rests for the remainder.
    const double phase = std::fmod(d, kCyclePeriod) / kCyclePeriod;
    if (phase >= kJumpFraction)
        return 0.0;
    // The cosine makes one full turn per jump: 0 at the start, -4 after a quarter, -8 halfway and
    // 0 again at the end. Negative is up, and the letter leaves and lands without a jolt.
    return -4.0 * (1.0 - std::cos(2.0 * std::numbers::pi * phase / kJumpFraction));
}

TinvaLoadingView::TinvaLoadingView(QString label, Clock &clock, DesktopAccessibility *accessibility,
                                   QWidget *parent)
    : QWidget(parent), m_label(std::move(label)), m_clock(clock), m_accessibility(accessibility)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(localizedFormat("TINVA，%@", {m_label}));
    m_gate = std::make_unique<FrameGate>(this, [this] { updateTimer(); });
    if (m_accessibility) {
        // The signal reports only later changes, so the present setting is read here.
        m_reduceMotion = m_accessibility->reduceMotion();
        connect(m_accessibility, &DesktopAccessibility::reduceMotionChanged, this,
                &TinvaLoadingView::setReduceMotion);
    }
}

TinvaLoadingView::~TinvaLoadingView() = default;

void TinvaLoadingView::setReduceMotion(bool reduceMotion)
{
    if (m_reduceMotion == reduceMotion)
        return;
    m_reduceMotion = reduceMotion;
    updateTimer();
    // Once the timer is stopped no frame follows, so this repaint is what puts the letters back at
    // rest.
    update();
}

// Counts from the latest showing, and is 0 while the view is hidden.
double TinvaLoadingView::elapsedSeconds() const
{
    if (!m_shown)
        return 0.0;
    return std::chrono::duration<double>(m_clock.now() - m_startedAt).count();
}

std::array<double, TinvaLoadingView::kLetterCount> TinvaLoadingView::letterOffsets() const
{
    std::array<double, kLetterCount> offsets{};
    const double seconds = elapsedSeconds();
    for (int i = 0; i < kLetterCount; ++i)
        offsets[size_t(i)] = bounceOffset(seconds, i, m_reduceMotion);
    return offsets;
}

QFont TinvaLoadingView::letterFont() const
{
    QFont font = this->font();
    // Sizes in pixels keep the text in proportion to the card's fixed row height and padding.
    font.setPixelSize(30);
    font.setWeight(QFont::ExtraBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    return font;
}

QFont TinvaLoadingView::messageFont() const
{
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    return font;
}

// The wider of the letter row and the message sets the width. With a row of 120, a message of 150
// and a message height of 15, the card is 150 + 48 = 198 wide and 44 + 12 + 15 + 48 = 119 high.
QSizeF TinvaLoadingView::cardSize() const
{
    const QFontMetricsF letters(letterFont());
    double rowWidth = kLetterSpacing * (kLetterCount - 1);
    for (const QChar letter : kLetters)
        rowWidth += letters.horizontalAdvance(letter);
    const QFontMetricsF message(messageFont());
    const double messageWidth = message.horizontalAdvance(m_label);
    const double contentWidth = std::max(rowWidth, messageWidth);
    const double contentHeight = kRowHeight + kStackSpacing + message.height();
    return {std::ceil(contentWidth + 2 * kPadding), std::ceil(contentHeight + 2 * kPadding)};
}

QRectF TinvaLoadingView::cardRect() const
{
    // The inset leaves room for the blurred shadow at the left and top; sizeHint() adds the same
    // on the other sides, and the shadow's downward shift at the bottom.
    return {QPointF(kShadowRadius, kShadowRadius), cardSize()};
}

QSize TinvaLoadingView::sizeHint() const
{
    const QSizeF card = cardSize();
    return QSize(int(card.width() + 2 * kShadowRadius),
                 int(card.height() + 2 * kShadowRadius + kShadowOffsetY));
}

const QImage &TinvaLoadingView::shadowImage(qreal devicePixelRatio) const
{
    const QSize size = (QSizeF(sizeHint()) * devicePixelRatio).toSize();
    // Both are compared because the picture depends on the ratio as well as on its size in device
    // pixels.
    if (m_shadow.size() == size && m_shadow.devicePixelRatio() == devicePixelRatio)
        return m_shadow;
    m_shadow = QImage(size, QImage::Format_ARGB32);
    m_shadow.fill(Qt::transparent);
    {
        // The inner block ends the painter before blurAlpha() writes to the pixels directly.
        QPainter painter(&m_shadow);
        painter.setRenderHint(QPainter::Antialiasing);
        // The image has no pixel ratio yet, so the painter is scaled by hand. The ratio is set
        // after the blur, which works in device pixels.
        painter.scale(devicePixelRatio, devicePixelRatio);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.08));
        painter.drawRoundedRect(cardRect().translated(0, kShadowOffsetY), kCornerRadius, kCornerRadius);
    }
    // A blur radius of r spreads a shadow over about r points; three box passes of r / 3 each.
    blurAlpha(m_shadow, int(std::lround(kShadowRadius * devicePixelRatio / 3.0)));
    m_shadow.setDevicePixelRatio(devicePixelRatio);
    return m_shadow;
}

const QPixmap &TinvaLoadingView::stillCard(qreal devicePixelRatio) const
{
    const QSize size = (QSizeF(sizeHint()) * devicePixelRatio).toSize();
    if (m_stillCard.size() == size && m_stillCard.devicePixelRatio() == devicePixelRatio)
        return m_stillCard;
    m_stillCard = QPixmap(size);
    // Set before the painter is made, so all drawing below is in logical coordinates.
    m_stillCard.setDevicePixelRatio(devicePixelRatio);
    m_stillCard.fill(Qt::transparent);
    QPainter painter(&m_stillCard);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Drawn first, so the card lies over it; at 94 % opacity the card lets a little of it through.
    painter.drawImage(QPointF(0, 0), shadowImage(devicePixelRatio));

    const QRectF card = cardRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.94));
    painter.drawRoundedRect(card, kCornerRadius, kCornerRadius);
    // The border lies inside the card's outline: a 1-point stroke on a rectangle inset by half.
    QColor border = AppPalette::mist();
    border.setAlphaF(0.18f);
    painter.setPen(QPen(border, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5, kCornerRadius - 0.5);

    const QFont message = messageFont();
    const QFontMetricsF messageMetrics(message);
    painter.setFont(message);
    painter.setPen(kMessageColor);
    // Stacks the same padding, row height and spacing as cardSize(). drawText() takes a baseline,
    // hence the ascent added below.
    const double messageTop = card.top() + kPadding + kRowHeight + kStackSpacing;
    painter.drawText(QPointF(card.center().x() - messageMetrics.horizontalAdvance(m_label) / 2,
                             messageTop + messageMetrics.ascent()),
                     m_label);
    return m_stillCard;
}

QRect TinvaLoadingView::letterRowRect() const
{
    // From the card's top (a letter jumps at most 8 up from the middle of its row) to halfway
    // to the message.
    const QRectF card = cardRect();
    const QSize hint = sizeHint();
    // Must match the translation in paintEvent(), or frames would repaint a rectangle beside the
    // letters.
    const QPointF origin(std::floor((width() - hint.width()) / 2.0),
                         std::floor((height() - hint.height()) / 2.0));
    return QRectF(card.topLeft() + origin, QSizeF(card.width(), kPadding + kRowHeight + kStackSpacing / 2))
        .toAlignedRect();
}

void TinvaLoadingView::paintCard(QPainter &painter, double seconds) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The shadow, the card and the message do not move: drawn once, then blitted.
    painter.drawPixmap(QPointF(0, 0), stillCard(painter.device()->devicePixelRatioF()));
    const QRectF card = cardRect();

    // Letter row: centred horizontally, each letter centred vertically in the 44-point row.
    const QList<QColor> palette = TinvaSpectrumMark::defaultPalette();
    const QFont letters = letterFont();
    const QFontMetricsF letterMetrics(letters);
    double rowWidth = kLetterSpacing * (kLetterCount - 1);
    for (const QChar letter : kLetters)
        rowWidth += letterMetrics.horizontalAdvance(letter);
    const double rowTop = card.top() + kPadding;
    // Centres the span from ascent to descent: with ascent 28 and descent 7 the baseline is (44 +
    // 28 - 7) / 2 = 32.5 below the row's top, leaving 4.5 free above and below.
    const double baseline = rowTop + (kRowHeight + letterMetrics.ascent() - letterMetrics.descent()) / 2;
    double x = card.center().x() - rowWidth / 2;
    painter.setFont(letters);
    for (int i = 0; i < kLetterCount; ++i) {
        painter.setPen(palette[i]);
        const double offset = bounceOffset(seconds, i, m_reduceMotion);
        painter.drawText(QPointF(x, baseline + offset), QString(kLetters[i]));
        // Steps by the same advances and gaps that were summed into rowWidth, which keeps the row
        // centred. The jump changes only the height, never x.
        x += letterMetrics.horizontalAdvance(kLetters[i]) + kLetterSpacing;
    }

    painter.restore();
}

void TinvaLoadingView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Centred in whatever the layout gives.
    const QSize hint = sizeHint();
    // Rounding down keeps the card on whole logical pixels. In a widget smaller than the hint the
    // offset is negative and the edges are cut off on both sides.
    painter.translate(std::floor((width() - hint.width()) / 2.0),
                      std::floor((height() - hint.height()) / 2.0));
    paintCard(painter, elapsedSeconds());
}

void TinvaLoadingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show event after a hide sets the start, so a repeated one does not restart
    // the jumps.
    if (!m_shown) {
        m_shown = true;
        m_startedAt = m_clock.now();
    }
    m_gate->widgetShown();
}

void TinvaLoadingView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_shown = false;
    m_gate->widgetHidden();
}

void TinvaLoadingView::updateTimer()
{
    // A timer already running is kept, so repeated calls do not delay the next frame.
    if (m_gate->isOpen() && !m_reduceMotion) {
        if (!m_frameTimer)
            scheduleFrame();
    } else {
        m_frameTimer.reset();
    }
}

void TinvaLoadingView::scheduleFrame()
{
    const auto interval =
        std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(kFrameInterval));
    // No frame count is kept: each paint reads the elapsed time, so a late frame draws the letters
    // where they should be by then.
    m_frameTimer = m_clock.startTimer(interval, [this] {
        // Only the letters move.
        update(letterRowRect());
        scheduleFrame(); // replaces (and so destroys) the timer that is running this callback
    });
}

} // namespace mirvak
