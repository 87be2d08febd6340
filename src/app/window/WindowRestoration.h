#pragma once
// What a viewer window remembers and hands on: the record the session file keeps for it, the
// restore of such a record, and the duplication of another window (its image, zoom, sticky zoom
// and frame). A restore record stays pending until its open ends, so a save meanwhile still
// remembers the image and zoom it names; a remembered zoom applies only to the image it was
// remembered for.
//
// Its opens run as the window's open task, through the window's opening; a new open of a given image
// supersedes the pending record. Everything it works on is handed in at construction. Main thread
// only; after close() it does nothing.

#include "app/session/SessionWindowState.h"
#include "app/window/OpenTaskSlot.h"
#include "platform/CancellationToken.h"
#include "viewer/ViewportSessionState.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace mirvak {

class ImageDocument;
class ImageOpening;
class ImageReference;
class ImageSource;
class ImageViewportController;
class NavigatorSlot;
class ViewerWindow;
class ViewerWindowPresentation;

class WindowRestoration : public QObject
{
    Q_OBJECT
public:
    // What a restoration works on; all but the function required, and they must outlive it.
    struct Parts {
        ViewerWindow *window = nullptr;
        ImageDocument *document = nullptr;
        ImageViewportController *viewport = nullptr;
        ViewerWindowPresentation *presentation = nullptr;
        NavigatorSlot *navigators = nullptr;
        ImageOpening *opening = nullptr;
        // A new source over the same camera session as the given camera source, for a duplicated
        // window. Without it a window showing camera images cannot be duplicated.
        std::function<std::shared_ptr<ImageSource>(ImageSource &cameraSource)> makeCameraSourceLike;
    };

    explicit WindowRestoration(Parts parts, QObject *parent = nullptr);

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
    // Opens what the window of `source` shows, with its zoom, sticky zoom and frame (before this
    // window is shown).
    void duplicate(const WindowRestoration &source);
    // The window is closing: forgets the record and does nothing from now on.
    void close();

private:
    static QCoro::Task<> runRestore(QPointer<WindowRestoration> self, ImageReference reference,
                                    std::optional<ViewportSessionState> viewport,
                                    CancellationToken cancellation,
                                    std::shared_ptr<OpenTaskSlot::Completion> completion);
    static QCoro::Task<> runDuplicate(QPointer<WindowRestoration> self, ImageReference reference,
                                      ViewportSessionState viewport, CancellationToken cancellation,
                                      std::shared_ptr<OpenTaskSlot::Completion> completion);

    Parts m_parts;
    QPointer<ViewerWindow> m_window;
    bool m_isClosed = false;
    std::optional<SessionWindowState> m_pendingRecord;
    std::optional<QRect> m_frameBeforeFullScreen;
};

} // namespace mirvak
