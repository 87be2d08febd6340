#pragma once
// Turns the progress marks of the thumbnails still loading in one virtualised view (the folder
// browser, the filmstrip): one turn a second, at most 30 frames a second, each frame repainting only
// the marks' small squares, never the cells around them.
//
// Frames run only while they show something: the view is on screen (shown, its window neither
// minimised nor unexposed), motion is allowed, and at least one cell whose mark lies within the
// viewport is loading. The view calls reconsider() after each paint (when cells come and go); each
// frame checks again and stops when that no longer holds, so a view whose thumbnails have all
// arrived, a hidden one and one under reduce motion schedule nothing. Under reduce motion the marks
// stand still.
//
// GUI thread only. The view and the cells must outlive it (the view owns it).

#include "platform/Clock.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <chrono>
#include <functional>
#include <memory>

class QAbstractItemView;

namespace mirvak {

class DesktopAccessibility;
class ThumbnailCells;

class ThumbnailLoadingAnimation : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds frameInterval{33};

    // `pictureRect` gives the thumbnail frame of a row in viewport coordinates. `accessibility` may
    // be null (motion on).
    ThumbnailLoadingAnimation(QAbstractItemView &view, ThumbnailCells &cells,
                              std::function<QRect(int row)> pictureRect, std::shared_ptr<Clock> clock,
                              DesktopAccessibility *accessibility);
    ~ThumbnailLoadingAnimation() override;

    // The marks' rotation now, in turns (0 up to 1); 0 while motion is reduced.
    double turn() const;
    // Starts the frames when they would show something, stops them when not.
    void reconsider();
    bool isRunning() const { return m_frameTimer != nullptr; }
    // The rows whose loading marks lie within the viewport.
    QList<int> visibleLoadingRows() const;

private:
    bool motionAllowed() const;
    bool viewOnScreen() const;
    void frame();
    void repaintMarks(const QList<int> &rows);

    QAbstractItemView &m_view;
    ThumbnailCells &m_cells;
    std::function<QRect(int row)> m_pictureRect;
    std::shared_ptr<Clock> m_clock;
    QPointer<DesktopAccessibility> m_accessibility;
    std::unique_ptr<Clock::Timer> m_frameTimer;
};

} // namespace mirvak
