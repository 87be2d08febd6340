/*
 * Holds the values a viewer window shows and announces their changes. Each setter stores the new
 * value before it emits, so a slot that reads back sees the new state.
 */
#include "viewer/ViewerWindowPresentation.h"

#include "platform/SystemClock.h"

namespace mirvak {

// A null clock is replaced here, so setTitle() can use m_clock without a check.
ViewerWindowPresentation::ViewerWindowPresentation(std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>())
{
}

ViewerWindowPresentation::~ViewerWindowPresentation() = default;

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
    // A title without the bubble leaves a visible one and its timer alone: shown at 0 s, plain
    // title at 1 s, still hidden at 3 s.
    if (!showingBubble)
        return;
    setTitleBubbleVisible(true);
    // Replacing the timer cancels the previous wait: the bubble hides 3 s after the latest title.
    m_titleBubbleTimer = m_clock->startTimer(titleBubbleDuration, [this] { setTitleBubbleVisible(false); });
}

void ViewerWindowPresentation::setTitleBubbleVisible(bool visible)
{
    if (visible == m_isTitleBubbleVisible)
        return;
    m_isTitleBubbleVisible = visible;
    emit isTitleBubbleVisibleChanged(visible);
}

} // namespace mirvak
