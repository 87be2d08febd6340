#pragma once
// The sorted listing of the collection that holds a window's current image (its folder, or the
// camera it comes from), and the image each navigation command moves to.
//
// The navigator owns the window's ImageSource and closes it when it is closed. The listing is usable
// at every moment: the full listing always holds the current image (as a fallback entry until the
// real listing arrives); listing and sorting run in the background; a listing that arrives for an
// outdated request is dropped; a navigation command first waits until the listing is current.
//
// Ordering rests on three things, without locks: only the active refresh may be applied (its
// identifier), the collection identity, and two generations. The dirty generation rises whenever
// the collection may have changed (the source reports a change, or the program was in the
// background while a folder could change); the refresh generation is the highest dirty generation an
// applied listing covers. It starts one lower, so a new navigator counts as stale.
//
// Main thread only. listingChanged is emitted after every change of the listing, never after close().

#include "images/ImageEntry.h"
#include "images/ImageNavigationStep.h"
#include "images/ImageReference.h"
#include "images/ImageSource.h"
#include "images/PreferenceEnums.h"
#include "platform/CancellationToken.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace mirvak {

class AppPreferences;

class ImageNavigator : public QObject
{
    Q_OBJECT
public:
    // A uniformly drawn integer in [0, bound).
    using RandomIndex = std::function<int(int bound)>;

    // Takes ownership of `source`; `preferences` must outlive the navigator. Reads the sort settings
    // and the RAW setting and follows their changes, and follows the source's changes. `random`
    // defaults to the system's random generator.
    ImageNavigator(std::shared_ptr<ImageSource> source, AppPreferences *preferences, RandomIndex random = {},
                   QObject *parent = nullptr);
    // Closes the navigator if its owner has not.
    ~ImageNavigator() override;

    // Where listings and images come from; the window decodes, saves and preloads through it.
    const std::shared_ptr<ImageSource> &source() const { return m_source; }

    // The visible listing: the full listing without RAW files while they are hidden. Recomputed on
    // every call.
    QList<ImageEntry> entries() const;
    // The sorted listing before the RAW filter.
    const QList<ImageEntry> &allEntries() const { return m_allEntries; }
    // The first position in the visible listing of the same image as `reference`.
    std::optional<qsizetype> index(const ImageReference &reference) const;
    // Equal references, or two files of the same name (in whatever folders). Camera items only by
    // equality.
    static bool isSameImage(const ImageReference &left, const ImageReference &right);
    // The visible entries just before and just after `reference`, for preloading; empty when it is
    // nothing or not listed.
    QList<ImageEntry> adjacentEntries(const std::optional<ImageReference> &reference) const;

    // The window starts opening `reference`: the listing shows it at once (alone, when it belongs to
    // another collection) and its collection is listed in the background.
    void setCurrentImage(const ImageReference &reference);
    // `reference` was opened or failed to open: it is added to the listing when not listed yet.
    void select(const ImageReference &reference);
    // The image to open for `step` from `from`, once the listing is current; nothing at the ends,
    // for a reference that is not listed, after close() or when `cancellation` is cancelled.
    QCoro::Task<std::optional<ImageReference>> target(ImageNavigationStep step, ImageReference from,
                                                      CancellationToken cancellation = {});
    // Ends the navigator and closes its source. Later listings are not applied, targets are nothing.
    void close();

    // The collection may have changed: the next navigation command lists it again.
    void markListingDirty();
    // The program went into the background: a collection that can change meanwhile (a folder, as its
    // source says) counts as changed.
    void applicationDidResignActive();

    bool isClosed() const { return m_isClosed; }
    const std::optional<ImageReference> &currentImage() const { return m_currentImage; }
    const std::optional<QString> &collectionID() const { return m_collectionID; }
    qint64 listingDirtyGeneration() const { return m_listingDirtyGeneration; }
    qint64 listingRefreshGeneration() const { return m_listingRefreshGeneration; }

    // The identity of a reference's collection: a camera item's session identifier, or the URL text
    // of a file's folder (ending in a slash).
    static QString collectionIdentity(const ImageReference &reference);
    // The listing line of an image not listed yet: the distant past as its date, -1 as its size.
    static ImageEntry fallbackEntry(const ImageReference &reference);

signals:
    // After every change of the listing; never after close().
    void listingChanged();

private:
    struct ActiveRefresh {
        QUuid identifier;
        QString collectionID;
        qint64 dirtyGeneration = 0;
        ImageSortField sortField = ImageSortField::name;
        SortDirection sortDirection = SortDirection::ascending;
        CancellationSource cancellation;
        QFuture<QList<ImageEntry>> task;
    };

    void notifyListingChanged();
    void scheduleRefresh(const QString &collection);
    const ActiveRefresh &makeRefresh(const QString &collection);
    void applyListing(QList<ImageEntry> listing, const QString &collection, const QUuid &refresh);
    QCoro::Task<> ensureCurrentListing(ImageReference reference, CancellationToken cancellation);
    void sourceDidChange();
    void showRAWDidChange(bool showRAW);
    void sortSettingsDidChange();
    bool listsSameImage(const ImageReference &reference) const;

    static QCoro::Task<> applyWhenListed(QPointer<ImageNavigator> navigator, QFuture<QList<ImageEntry>> task,
                                         QString collection, QUuid refresh);

    std::shared_ptr<ImageSource> m_source;
    AppPreferences *m_preferences;
    RandomIndex m_random;
    std::optional<ImageReference> m_currentImage;
    bool m_isClosed = false;
    std::optional<QString> m_collectionID;
    QList<ImageEntry> m_allEntries;
    bool m_showRAW = true;
    std::optional<ImageEntry> m_fallbackEntry;
    std::optional<ActiveRefresh> m_activeRefresh;
    qint64 m_listingDirtyGeneration = 0;
    qint64 m_listingRefreshGeneration = -1;
    ImageSortField m_sortField = ImageSortField::name;
    SortDirection m_sortDirection = SortDirection::ascending;
    QList<QMetaObject::Connection> m_subscriptions;
};

} // namespace mirvak
