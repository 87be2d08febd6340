#pragma once
// When a viewer window decodes its image again. The dynamic-range preference gives a decode mode;
// a change of mode is kept pending while an open runs and applied when nothing loads: the shown
// image is decoded again in the new mode (keeping its zoom), or, when it is in that mode already or
// nothing is shown, only the image source learns the mode. A mode the preference no longer gives
// by the time it would apply is skipped.
//
// A re-decode runs as the window's open task, through the window's opening; the policy tells of a
// re-decoded image (imageRedecoded) and of neighbours to decode in the new mode (preloadWanted).
// Everything it works on is handed in at construction. Main thread only; after close() it does
// nothing.

#include "app/window/OpenTaskSlot.h"
#include "images/PreferenceEnums.h"
#include "platform/CancellationToken.h"
#include "viewer/ViewportSessionState.h"

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace mirvak {

class AppPreferences;
class ImageDocument;
class ImageOpening;
class ImageReference;
class ImageViewportController;
class NavigatorSlot;

class DecodeModePolicy : public QObject
{
    Q_OBJECT
public:
    // What the policy works on; all required, and they must outlive it.
    struct Parts {
        AppPreferences *preferences = nullptr;
        ImageDocument *document = nullptr;
        NavigatorSlot *navigators = nullptr;
        ImageOpening *opening = nullptr;
        ImageViewportController *viewport = nullptr;
    };

    explicit DecodeModePolicy(Parts parts, QObject *parent = nullptr);

    std::optional<ImageDecodeMode> displayedMode() const { return m_displayedMode; }
    std::optional<ImageDecodeMode> pendingMode() const { return m_pendingMode; }
    bool hasPendingMode() const { return m_pendingMode.has_value(); }

    // The shown image (or the failure to show it) was decoded in `mode`.
    void setDisplayedMode(ImageDecodeMode mode) { m_displayedMode = mode; }
    // The preference changed: a different mode becomes pending and applies when nothing loads.
    void imageDynamicRangeDidChange(ImageDynamicRange range);
    // Applies the pending mode now, unless an open runs.
    void applyPendingMode();
    // Applies the pending mode on a later turn (after an open ended).
    void schedulePendingMode();
    // The window is closing: forgets everything and does nothing from now on.
    void close();

signals:
    // The shown image was decoded again (or failed to be) in the new mode.
    void imageRedecoded();
    // The neighbours of the shown image are due to be decoded in the mode the source has now.
    void preloadWanted();

private:
    void openEnded();
    bool preferenceGives(ImageDecodeMode mode) const;
    static QCoro::Task<> runRedecode(QPointer<DecodeModePolicy> self, ImageReference reference,
                                     ImageDecodeMode mode, std::optional<ViewportSessionState> keptViewport,
                                     CancellationToken cancellation,
                                     std::shared_ptr<OpenTaskSlot::Completion> completion);

    Parts m_parts;
    bool m_isClosed = false;
    std::optional<ImageDecodeMode> m_displayedMode;
    std::optional<ImageDecodeMode> m_pendingMode;
    // The mode the preference gave at its last change, so that a change between the two high
    // dynamic ranges (the same mode) is not taken for a change.
    ImageDecodeMode m_preferenceMode;
};

} // namespace mirvak
