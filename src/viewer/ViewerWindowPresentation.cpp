#include "viewer/ViewerWindowPresentation.h"

#include "platform/ClockSleep.h"
#include "platform/SystemClock.h"

namespace mirvak {

ViewerWindowPresentation::ViewerWindowPresentation(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>())
{
}

ViewerWindowPresentation::~ViewerWindowPresentation()
{
    cancelTitleBubbleHide();
}

void ViewerWindowPresentation::setEntries(const QList<ImageEntry> &entries)
{
    if (entries == m_entries)
        return;
    m_entries = entries;
    emit entriesChanged();
}

void ViewerWindowPresentation::setBrowseMode(int mode)
{
    if (mode == m_browseMode)
        return;
    m_browseMode = mode;
    emit browseModeChanged(mode);
}

void ViewerWindowPresentation::setTitle(const QString &title, bool showingBubble)
{
    if (title != m_title) {
        m_title = title;
        emit titleChanged(m_title);
    }
    if (!showingBubble)
        return;
    cancelTitleBubbleHide();
    setTitleBubbleVisible(true);
    m_titleBubbleHideTask.emplace();
    hideTitleBubbleLater(QPointer<ViewerWindowPresentation>(this), m_titleBubbleHideTask->get_token(),
                         m_clock);
}

void ViewerWindowPresentation::setTitleBubbleVisible(bool visible)
{
    if (visible == m_isTitleBubbleVisible)
        return;
    m_isTitleBubbleVisible = visible;
    emit isTitleBubbleVisibleChanged(visible);
}

void ViewerWindowPresentation::cancelTitleBubbleHide()
{
    if (!m_titleBubbleHideTask)
        return;
    m_titleBubbleHideTask->request_stop();
    m_titleBubbleHideTask.reset();
}

QCoro::Task<> ViewerWindowPresentation::hideTitleBubbleLater(QPointer<ViewerWindowPresentation> presentation,
                                                             CancellationToken cancellation,
                                                             std::shared_ptr<Clock> clock)
{
    ClockSleep waiting(*clock, titleBubbleDuration);
    co_await waiting;
    // A newer title restarted the wait (cancelled), or the presentation is gone.
    if (isCancelled(cancellation) || !presentation)
        co_return;
    presentation->m_titleBubbleHideTask.reset();
    presentation->setTitleBubbleVisible(false);
}

} // namespace mirvak
