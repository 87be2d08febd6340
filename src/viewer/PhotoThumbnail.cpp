/*
 * Holds one cell's thumbnail state and draws it. Whether the cell is loaded, failed or loading is
 * not stored but worked out by comparing the current reference with those of the last picture and
 * the last failure, so a new reference needs no reset. After setting a reference the owner calls
 * begin() and, on needsRequest, later gives the answer to finish(). paint() then draws by
 * display(); the scaled picture is kept per cell, the loading marks are shared between cells.
 */
#include "viewer/PhotoThumbnail.h"

#include "platform/Localization.h"
#include "thumbnails/ThumbnailStore.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace mirvak {

PhotoThumbnail::PhotoThumbnail(ImageReference reference) : m_reference(std::move(reference))
{
}

void PhotoThumbnail::setReference(const ImageReference &reference)
{
    m_reference = reference;
}

PhotoThumbnail::Display PhotoThumbnail::display() const
{
    // Tested before the failure, because both can name the current reference: a null answer in
    // finish() marks the failure but leaves the picture, and the picture then wins.
    if (!m_image.isNull() && m_loadedReference == m_reference)
        return Display::loaded;
    // An empty optional equals no reference, so a new cell falls through to loading.
    if (m_failedReference == m_reference)
        return Display::failed;
    return Display::loading;
}

PhotoThumbnail::Begin PhotoThumbnail::begin(const ThumbnailStore &store)
{
    // Only a loaded picture ends the step here. A file that failed earlier is looked up in the
    // store again and may be requested again.
    if (!m_image.isNull() && m_loadedReference == m_reference)
        return Begin::settled;
    if (m_reference.isCamera()) {
        m_failedReference = m_reference; // cameras give no thumbnails: open the image itself
        return Begin::settled;
    }
    if (const std::optional<QImage> hit = store.find(m_reference.filePath())) {
        m_image = *hit;
        m_loadedReference = m_reference;
        m_failedReference.reset();
        // paintImage() checks the scaled copy by pixel size alone. Without this reset a new
        // picture with the same fitted size would be drawn as the old one.
        m_scaled = QImage();
        return Begin::settled;
    }
    return Begin::needsRequest;
}

void PhotoThumbnail::finish(const ImageReference &forReference, const QImage &image)
{
    if (forReference != m_reference)
        return; // a late answer for an earlier reference
    // The earlier picture and its reference are kept, so setting that earlier reference again
    // shows it without a load.
    if (image.isNull()) {
        m_failedReference = m_reference;
        return;
    }
    m_image = image;
    m_loadedReference = m_reference;
    m_failedReference.reset();
    m_scaled = QImage();
}

QString PhotoThumbnail::loadingAccessibleText()
{
    return localized("正在載入縮圖");
}

QString PhotoThumbnail::failedToolTip()
{
    return localized("無法產生縮圖，請點擊開啟原圖。");
}

void PhotoThumbnail::paintImage(QPainter &painter, const QRect &frame) const
{
    const QSize fitted = m_image.size().scaled(frame.size(), Qt::KeepAspectRatio);
    // A very flat picture can lose a side to whole-number rounding: 1000 × 1 in a 100 × 100 frame
    // fits as 100 × 0, and nothing is drawn.
    if (fitted.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Scaled to device pixels to stay sharp on dense screens. A 4000 × 3000 picture in a 120 × 120
    // frame fits as 120 × 90, which at ratio 1.5 is 180 × 135 pixels. The proportions are settled
    // by now, so the scaling below may ignore them.
    const QSize pixels = (QSizeF(fitted) * ratio).toSize().expandedTo(QSize(1, 1));
    if (m_scaled.isNull() || m_scaledFor != pixels) {
        // Scaled once per size; repaints while scrolling draw the finished image.
        m_scaled = m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(ratio);
        m_scaledFor = pixels;
    }
    // In logical pixels, unlike the scaled copy: 120 × 90 in a 120 × 120 frame starts 15 below the
    // top.
    const QPoint topLeft(frame.x() + (frame.width() - fitted.width()) / 2,
                         frame.y() + (frame.height() - fitted.height()) / 2);
    painter.drawImage(topLeft, m_scaled);
}

namespace {

constexpr double kMarkRadius = 7;
constexpr double kMarkPen = 2;
constexpr int kMarkSquare = 20; // the circle, half its pen and a pixel of antialiasing on each side
constexpr int kMarkSteps = 30;  // positions of the arc in one turn

// The mark's square: centred on the frame, on whole pixels.
QRect markSquare(const QRect &frame)
{
    const QPointF centre = QRectF(frame).center();
    return QRect(int(std::lround(centre.x())) - kMarkSquare / 2,
                 int(std::lround(centre.y())) - kMarkSquare / 2, kMarkSquare, kMarkSquare);
}

// The mark with its arc at `step` of kMarkSteps, drawn once per colour, pixel ratio and step: the
// frames of a turning mark draw finished pixmaps. GUI thread only.
const QPixmap &markPixmap(const QColor &foreground, qreal ratio, int step)
{
    // Entries stay for the life of the process, at most kMarkSteps for each colour and ratio given
    // the steps paint() passes. The returned reference remains valid because a map does not move
    // its elements when others are added.
    static std::map<std::tuple<QRgb, qreal, int>, QPixmap> made;
    const std::tuple<QRgb, qreal, int> key{foreground.rgba(), ratio, step};
    auto found = made.find(key);
    if (found != made.end())
        return found->second;
    QPixmap pixmap(QSize(kMarkSquare, kMarkSquare) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF circle(kMarkSquare / 2.0 - kMarkRadius, kMarkSquare / 2.0 - kMarkRadius, 2 * kMarkRadius,
                        2 * kMarkRadius);
    // A faint ring with a brighter arc, turning clockwise.
    QColor ring = foreground;
    ring.setAlphaF(ring.alphaF() * 0.25);
    painter.setPen(QPen(ring, kMarkPen));
    painter.drawEllipse(circle);
    QColor arc = foreground;
    arc.setAlphaF(arc.alphaF() * 0.7);
    painter.setPen(QPen(arc, kMarkPen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The arc starts
    // at the top and each step takes off 12 degrees, so step 5 starts at 30; the negative span
    // runs 100 degrees clockwise.
    painter.drawArc(circle, 90 * 16 - step * 360 * 16 / kMarkSteps, -100 * 16);
    // Painting has to end before the pixmap is moved into the map.
    painter.end();
    return made.emplace(key, std::move(pixmap)).first->second;
}

} // namespace

QRect PhotoThumbnail::loadingMarkRect(const QRect &frame)
{
    // The same square paint() draws into, so the area repainted for a turning mark matches the
    // mark.
    return markSquare(frame);
}

void PhotoThumbnail::paint(QPainter &painter, const QRect &frame, const QColor &foreground,
                           double loadingTurn) const
{
    // The branches change pen, brush and render hint; the caller gets its own settings back at the
    // end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre = QRectF(frame).center();
    switch (display()) {
    case Display::loaded:
        paintImage(painter, frame);
        break;
    case Display::failed: {
        // A picture frame with an exclamation badge, about 24 × 18, in the secondary colour.
        QColor colour = foreground;
        colour.setAlphaF(colour.alphaF() * 0.6);
        QPen pen(colour, 1.5);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QRectF picture(centre.x() - 12, centre.y() - 9, 22, 17);
        painter.drawRoundedRect(picture, 2.5, 2.5);
        QPainterPath hills;
        hills.moveTo(picture.left() + 3, picture.bottom() - 3);
        hills.lineTo(picture.left() + 8, picture.bottom() - 9);
        hills.lineTo(picture.left() + 12, picture.bottom() - 5);
        hills.lineTo(picture.left() + 15, picture.bottom() - 7);
        hills.lineTo(picture.right() - 3, picture.bottom() - 3);
        painter.drawPath(hills);
        const QRectF badge(picture.right() - 4, picture.bottom() - 4, 10, 10);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(badge);
        painter.setPen(QPen(QColor(0, 0, 0, 200), 1.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(badge.center().x(), badge.top() + 2.5),
                         QPointF(badge.center().x(), badge.center().y() + 1));
        // With the round cap a single point becomes a dot as wide as the pen.
        painter.drawPoint(QPointF(badge.center().x(), badge.bottom() - 2.3));
        break;
    }
    case Display::loading: {
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        // Drops whole turns and brings negative ones into range: 2.25 gives 0.25, and -0.25 gives
        // 0.75.
        const double turn = loadingTurn - std::floor(loadingTurn);
        // The remainder catches rounding up to a full turn: 0.99 × 30 is 29.7, rounds to 30 and
        // wraps to step 0.
        const int step = int(std::lround(turn * kMarkSteps)) % kMarkSteps;
        painter.drawPixmap(markSquare(frame).topLeft(), markPixmap(foreground, ratio, step));
        break;
    }
    }
    painter.restore();
}

} // namespace mirvak
