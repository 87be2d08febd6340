#pragma once
// When a viewer window decodes its image again. The dynamic-range preference gives a decode mode;
// a change of mode is kept pending while an open runs and applied when nothing loads: the shown
// image is decoded again in the new mode (keeping its zoom), or, when it is in that mode already or
// nothing is shown, only the image source learns the mode. A mode the preference no longer gives
// by the time it would apply is skipped.
//
// A part of the window controller, which owns it and whose open task a re-decode takes over. Main
// thread only.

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

class ImageReference;
class ViewerWindowController;

class DecodeModePolicy : public QObject
{
    Q_OBJECT
public:
    explicit DecodeModePolicy(ViewerWindowController &controller);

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
    // The window is closing: forgets everything.
    void reset();

private:
    bool preferenceGives(ImageDecodeMode mode) const;
    static QCoro::Task<> runRedecode(QPointer<DecodeModePolicy> self, ImageReference reference,
                                     ImageDecodeMode mode, std::optional<ViewportSessionState> keptViewport,
                                     CancellationToken cancellation,
                                     std::shared_ptr<OpenTaskSlot::Completion> completion);

    ViewerWindowController &m_controller;
    std::optional<ImageDecodeMode> m_displayedMode;
    std::optional<ImageDecodeMode> m_pendingMode;
    // The mode the preference gave at its last change, so that a change between the two high
    // dynamic ranges (the same mode) is not taken for a change.
    ImageDecodeMode m_preferenceMode;
};

} // namespace mirvak
