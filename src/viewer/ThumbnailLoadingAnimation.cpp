/*
 * Runs a chain of timed frames that repaints the loading marks of one view. reconsider() starts or
 * ends the chain, while frame() repaints the marks and arms the next timer; both test motion, the
 * window and the visible loading rows afresh. The angle is not stored: turn() derives it from the
 * clock whenever it is asked.
 */
#include "viewer/ThumbnailLoadingAnimation.h"

#include "viewer/FrameGate.h"

#include "platform/DesktopAccessibility.h"
#include "viewer/PhotoThumbnail.h"
#include "viewer/ThumbnailCells.h"

#include <QAbstractItemView>
#include <QWindow>

#include <cmath>

namespace mirvak {

ThumbnailLoadingAnimation::ThumbnailLoadingAnimation(QAbstractItemView &view, ThumbnailCells &cells,
                                                     std::function<QRect(int row)> pictureRect,
                                                     std::shared_ptr<Clock> clock,
                                                     DesktopAccessibility *accessibility)
    : QObject(&view), m_view(view), m_cells(cells), m_pictureRect(std::move(pictureRect)),
      m_clock(std::move(clock)), m_accessibility(accessibility)
{
    if (m_accessibility) {
        connect(m_accessibility, &DesktopAccessibility::reduceMotionChanged, this, [this] {
            // The marks stop where motion stops them (at rest) or start turning again.
            repaintMarks(visibleLoadingRows());
            reconsider();
        });
    }
}

ThumbnailLoadingAnimation::~ThumbnailLoadingAnimation() = default;

bool ThumbnailLoadingAnimation::motionAllowed() const
{
    return !(m_accessibility && m_accessibility->reduceMotion());
}

double ThumbnailLoadingAnimation::turn() const
{
    if (!motionAllowed())
        return 0;
    // The fraction of the current second is the angle: a clock at 12.25 s gives 0.25, a quarter
    // turn. A late frame therefore does not slow the marks.
    const double seconds = std::chrono::duration<double>(m_clock->now()).count();
    return seconds - std::floor(seconds);
}

bool ThumbnailLoadingAnimation::viewOnScreen() const
{
    return m_view.isVisible() && m_view.viewport()->isVisible() &&
           FrameGate::showsOnScreen(m_view.window()->windowHandle());
}

QList<int> ThumbnailLoadingAnimation::visibleLoadingRows() const
{
    QList<int> rows;
    const QRect visible = m_view.viewport()->rect();
    for (const int row : m_cells.loadingRows()) {
        const QRect picture = m_pictureRect(row);
        if (picture.isValid() && PhotoThumbnail::loadingMarkRect(picture).intersects(visible))
            rows.append(row);
    }
    return rows;
}

void ThumbnailLoadingAnimation::reconsider()
{
    if (!motionAllowed() || !viewOnScreen() || visibleLoadingRows().isEmpty()) {
        m_frameTimer.reset();
        return;
    }
    // A running timer is left alone, since restarting it at each paint would keep pushing the next
    // frame back.
    if (!m_frameTimer)
        m_frameTimer = m_clock->startTimer(frameInterval, [this] { frame(); });
}

void ThumbnailLoadingAnimation::frame()
{
    // The fired timer is dropped first, so the early returns below leave isRunning() false.
    m_frameTimer.reset();
    if (!motionAllowed() || !viewOnScreen())
        return;
    const QList<int> rows = visibleLoadingRows();
    if (rows.isEmpty())
        return;
    repaintMarks(rows);
    m_frameTimer = m_clock->startTimer(frameInterval, [this] { frame(); });
}

void ThumbnailLoadingAnimation::repaintMarks(const QList<int> &rows)
{
    // update() only queues the squares; Qt merges them into a later paint.
    for (const int row : rows)
        m_view.viewport()->update(PhotoThumbnail::loadingMarkRect(m_pictureRect(row)));
}

} // namespace mirvak
