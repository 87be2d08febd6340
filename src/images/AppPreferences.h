#pragma once
// The one observable preference object: a validated view of the user's defaults database.
//
// Every setting is read from the DefaultsStore with its default and clamp; nothing is ever written
// back by reading. Writers (the settings window, the header bar's sort menu) store a new value in
// the DefaultsStore and call reload(), which publishes only what changed; the store's changed()
// signal also triggers a reload, so a writer that calls reload() itself causes a second, silent one.
//
// The RAW setting is the exception: it is read at construction only and changes through setShowRAW(),
// which publishes and then stores it. A value put into the store by other means takes effect at the
// next launch.
//
// Main thread only. Each property has its own change signal, emitted only when the value changes;
// objectWillChange() fires before every such change.

#include "images/PreferenceEnums.h"

#include <QObject>

namespace mirvak {

class DefaultsStore;

class AppPreferences : public QObject
{
    Q_OBJECT
public:
    // Keys in the defaults database.
    static constexpr const char *showRAWKey = "mirvakShowRAW";
    static constexpr const char *zoomStepKey = "zoomStep";
    static constexpr const char *imageSortFieldKey = "imageSortField";
    static constexpr const char *imageSortDirectionKey = "imageSortDirection";
    static constexpr const char *imageDynamicRangeKey = "imageDynamicRange";
    static constexpr const char *navigationIntervalKey = "navigationInterval";
    static constexpr const char *navigationJumpDistanceKey = "navigationJumpDistance";
    static constexpr const char *preloadAdjacentImagesKey = "preloadAdjacentImages";
    static constexpr const char *stickyZoomKey = "stickyZoom";
    static constexpr const char *quitOnLastWindowClosedKey = "quitOnLastWindowClosed";
    static constexpr const char *hideTitleBarKey = "hideTitleBar";

    // Reads every key of `defaults` (which must outlive this object) and follows its changes.
    explicit AppPreferences(DefaultsStore *defaults, QObject *parent = nullptr);

    DefaultsStore *defaults() const { return m_defaults; }

    bool showRAW() const { return m_showRAW; }
    int zoomStepPercent() const { return m_zoomStepPercent; }
    ImageSortField imageSortField() const { return m_imageSortField; }
    SortDirection imageSortDirection() const { return m_imageSortDirection; }
    ImageDynamicRange imageDynamicRange() const { return m_imageDynamicRange; }
    int navigationIntervalMilliseconds() const { return m_navigationIntervalMilliseconds; }
    int navigationJumpDistance() const { return m_navigationJumpDistance; }
    bool preloadAdjacentImages() const { return m_preloadAdjacentImages; }
    bool stickyZoom() const { return m_stickyZoom; }
    bool quitOnLastWindowClosed() const { return m_quitOnLastWindowClosed; }
    bool hideTitleBar() const { return m_hideTitleBar; }

    // Re-reads every key but the RAW setting and publishes each value that differs.
    void reload();

    // Stores the range's text under "imageDynamicRange", then reloads.
    void setImageDynamicRange(ImageDynamicRange range);

    // Publishes the new value, then stores it as a Boolean under "mirvakShowRAW". No reload.
    void setShowRAW(bool show);

signals:
    void objectWillChange();
    void showRAWChanged(bool showRAW);
    void zoomStepPercentChanged(int percent);
    void imageSortFieldChanged(mirvak::ImageSortField field);
    void imageSortDirectionChanged(mirvak::SortDirection direction);
    void imageDynamicRangeChanged(mirvak::ImageDynamicRange range);
    void navigationIntervalMillisecondsChanged(int milliseconds);
    void navigationJumpDistanceChanged(int distance);
    void preloadAdjacentImagesChanged(bool preload);
    void stickyZoomChanged(bool sticky);
    void quitOnLastWindowClosedChanged(bool quit);
    void hideTitleBarChanged(bool hide);

private:
    void defaultsDidChange();

    // Assigns and announces `value` when it differs from `field`.
    template <class T, class Signal> void publish(T &field, T value, Signal signal);

    DefaultsStore *m_defaults;
    bool m_showRAW = true;
    int m_zoomStepPercent = 25;
    ImageSortField m_imageSortField = ImageSortField::name;
    SortDirection m_imageSortDirection = SortDirection::ascending;
    ImageDynamicRange m_imageDynamicRange = ImageDynamicRange::constrainedHigh;
    int m_navigationIntervalMilliseconds = 80;
    int m_navigationJumpDistance = 25;
    bool m_preloadAdjacentImages = true;
    bool m_stickyZoom = false;
    bool m_quitOnLastWindowClosed = false;
    bool m_hideTitleBar = false;
};

} // namespace mirvak
