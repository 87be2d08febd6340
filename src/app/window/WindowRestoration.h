#pragma once
// What a viewer window remembers and hands on: the record the session file keeps for it, the
// restore of such a record, and the duplication of another window (its image, zoom, sticky zoom
// and frame). A restore record stays pending until its open ends, so a save meanwhile still
// remembers the image and zoom it names; a remembered zoom applies only to the image it was
// remembered for.
//
// A part of the window controller, which owns it. Main thread only.

#include "app/session/SessionWindowState.h"
#include "app/window/OpenTaskSlot.h"
#include "platform/CancellationToken.h"
#include "viewer/ViewportSessionState.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace mirvak {

class ImageReference;
class ViewerWindowController;

class WindowRestoration : public QObject
{
    Q_OBJECT
public:
    explicit WindowRestoration(ViewerWindowController &controller);

    // The frame before full screen, kept by the window manager while the window is in full screen.
    const std::optional<QRect> &frameBeforeFullScreen() const { return m_frameBeforeFullScreen; }
    void setFrameBeforeFullScreen(std::optional<QRect> frame) { m_frameBeforeFullScreen = frame; }
    const std::optional<SessionWindowState> &pendingRecord() const { return m_pendingRecord; }
    // Another open supersedes the record, or the window closes.
    void forgetPendingRecord() { m_pendingRecord.reset(); }

    // The record for the session file; nothing without a window or for a camera image.
    std::optional<SessionWindowState> sessionWindowState() const;
    // Sticky zoom, browse mode, then the open of the record's image with its zoom.
    void restore(const SessionWindowState &state);
    // An image is shown, nothing loads and the source is available.
    bool canDuplicate() const;
    // Opens what `source` shows, with its zoom, sticky zoom and frame (before the window is shown).
    void duplicate(ViewerWindowController &source);

private:
    static QCoro::Task<> runRestore(QPointer<WindowRestoration> self, ImageReference reference,
                                    std::optional<ViewportSessionState> viewport,
                                    CancellationToken cancellation,
                                    std::shared_ptr<OpenTaskSlot::Completion> completion);
    static QCoro::Task<> runDuplicate(QPointer<WindowRestoration> self, ImageReference reference,
                                      ViewportSessionState viewport, CancellationToken cancellation,
                                      std::shared_ptr<OpenTaskSlot::Completion> completion);

    ViewerWindowController &m_controller;
    std::optional<SessionWindowState> m_pendingRecord;
    std::optional<QRect> m_frameBeforeFullScreen;
};

} // namespace mirvak
