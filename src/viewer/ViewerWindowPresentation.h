#pragma once
// What a viewer window's controller publishes for the window's content: the visible listing (for
// the folder browser and the filmstrip), the browse mode, the window title and whether the title
// bubble, a short-lived copy of the title shown while the title bar is hidden, is visible.
//
// A model without widgets; it lives with the window controller, which alone writes the listing and
// the title. The bubble hides itself titleBubbleDuration after the last title applied with it; the
// wait runs on an injectable Clock, so tests decide when it ends.
//
// Main thread only. Each property has a change signal that fires only when the value changes.

#include "images/ImageEntry.h"
#include "platform/CancellationToken.h"
#include "platform/Clock.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace mirvak {

class ViewerWindowPresentation : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds titleBubbleDuration{3000};

    // Browse modes: the folder browser as a grid or as a list, or the single-image stage.
    static constexpr int browseModeGrid = 0;
    static constexpr int browseModeList = 1;
    static constexpr int browseModeStage = 2;

    // `clock` times the bubble; without one, a SystemClock.
    explicit ViewerWindowPresentation(std::shared_ptr<Clock> clock = {}, QObject *parent = nullptr);
    ~ViewerWindowPresentation() override;

    const QList<ImageEntry> &entries() const { return m_entries; }
    void setEntries(const QList<ImageEntry> &entries);

    int browseMode() const { return m_browseMode; }
    void setBrowseMode(int mode);

    const QString &title() const { return m_title; }
    bool isTitleBubbleVisible() const { return m_isTitleBubbleVisible; }

    // Publishes a changed title. With `showingBubble` the bubble shows (also for an unchanged title)
    // and hides titleBubbleDuration later, unless another title with the bubble comes first.
    void setTitle(const QString &title, bool showingBubble);

signals:
    void entriesChanged();
    void browseModeChanged(int mode);
    void titleChanged(const QString &title);
    void isTitleBubbleVisibleChanged(bool visible);

private:
    void setTitleBubbleVisible(bool visible);

    std::shared_ptr<Clock> m_clock;
    QList<ImageEntry> m_entries;
    int m_browseMode = browseModeStage;
    QString m_title = QStringLiteral("MIRVAK.qx");
    bool m_isTitleBubbleVisible = false;
    std::unique_ptr<Clock::Timer> m_titleBubbleTimer; // pending hide of the bubble
};

} // namespace mirvak
