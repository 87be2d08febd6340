/*
 * Keeps the sorted entries of the current image's folder or camera session and works out which
 * image a navigation step leads to. Listings are requested from the source through makeRefresh(),
 * sorted on a background pool and put in place by applyListing(), which ignores replies that have
 * been superseded. Two counters decide whether the list is current: one rises whenever the
 * collection may have changed, the other records the newest such state a finished listing covers.
 * RAW files stay in the stored list and are filtered out only when entries() is read, so positions
 * always refer to the visible list.
 */
#include "images/ImageNavigator.h"

#include "images/AppPreferences.h"
#include "images/ImageFileTypes.h"
#include "platform/TaskPools.h"

#include <QDir>
#include <QPromise>
#include <QRandomGenerator>

#include <algorithm>

namespace mirvak {
namespace {

using Listing = QList<ImageEntry>;
using ListingReply = std::shared_ptr<QPromise<Listing>>;

// One listing request: the source's listing of the image's collection, sorted off the main thread.
// It always delivers, so that every task waiting for it resumes; a cancelled request skips the sort
// and its result is dropped by whoever applies it.
QCoro::Task<> listCollection(std::shared_ptr<ImageSource> source, ImageReference image, ImageSortField field,
                             SortDirection direction, CancellationToken cancellation, ListingReply reply)
{
    // The coroutine outlives the call that starts it, so its arguments are taken by value; the
    // shared pointer keeps the source alive until the listing arrives.
    Listing listing = co_await source->entries(image);
    if (!isCancelled(cancellation)) {
        // Two statements: see runInBackground().
        auto sorting =
            runInBackground(TaskPools::io(), [listing = std::move(listing), field, direction]() mutable {
                sortEntries(listing, field, direction);
                return listing;
            });
        listing = co_await sorting;
    }
    reply->addResult(std::move(listing));
    reply->finish();
}

// Returns 0 to bound - 1. The bound must be positive, which target() ensures by drawing only from
// two or more images.
int systemRandomIndex(int bound)
{
    return int(QRandomGenerator::system()->bounded(quint32(bound)));
}

} // namespace

ImageNavigator::ImageNavigator(std::shared_ptr<ImageSource> source, AppPreferences *preferences,
                               RandomIndex random, QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_preferences(preferences),
      m_random(random ? std::move(random) : RandomIndex(systemRandomIndex)),
      m_showRAW(preferences->showRAW()), m_sortField(preferences->imageSortField()),
      m_sortDirection(preferences->imageSortDirection())
{
    // Qt signals fire only on change, so neither repeats nor the current value arrive here.
    m_subscriptions << connect(m_source.get(), &ImageSource::changes, this, &ImageNavigator::sourceDidChange);
    m_subscriptions << connect(preferences, &AppPreferences::showRAWChanged, this,
                               &ImageNavigator::showRAWDidChange);
    m_subscriptions << connect(preferences, &AppPreferences::imageSortFieldChanged, this,
                               &ImageNavigator::sortSettingsDidChange);
    m_subscriptions << connect(preferences, &AppPreferences::imageSortDirectionChanged, this,
                               &ImageNavigator::sortSettingsDidChange);
}

ImageNavigator::~ImageNavigator()
{
    if (!m_isClosed)
        close();
}

QString ImageNavigator::collectionIdentity(const ImageReference &reference)
{
    if (const ImageReference::CameraItem *item = reference.cameraItem())
        return item->session.toString(QUuid::WithoutBraces);
    return QUrl::fromLocalFile(QDir::cleanPath(reference.filePath()))
        .adjusted(QUrl::RemoveFilename)
        .toString(QUrl::FullyEncoded);
}

ImageEntry ImageNavigator::fallbackEntry(const ImageReference &reference)
{
    return ImageEntry{reference, ImageEntry::distantPast(), -1};
}

// Two files match on display name alone, whatever their folders, so the answer is only meaningful
// between images of one collection.
bool ImageNavigator::isSameImage(const ImageReference &left, const ImageReference &right)
{
    if (left == right)
        return true;
    return left.isFile() && right.isFile() && left.displayName() == right.displayName();
}

// Filters on each call instead of storing a second list, so a change of the RAW setting needs
// neither a new listing nor a sort.
QList<ImageEntry> ImageNavigator::entries() const
{
    if (m_showRAW)
        return m_allEntries;
    QList<ImageEntry> visible;
    visible.reserve(m_allEntries.size());
    for (const ImageEntry &entry : m_allEntries) {
        if (!isRawImageFile(entry.image.displayName()))
            visible.append(entry);
    }
    return visible;
}

// The position counts visible entries, not m_allEntries; a hidden RAW image therefore has none.
std::optional<qsizetype> ImageNavigator::index(const ImageReference &reference) const
{
    const QList<ImageEntry> visible = entries();
    for (qsizetype position = 0; position < visible.size(); ++position) {
        if (isSameImage(visible[position].image, reference))
            return position;
    }
    return std::nullopt;
}

// The previous neighbour comes first, then the next. At either end only one is returned, and a
// lone image has none.
QList<ImageEntry> ImageNavigator::adjacentEntries(const std::optional<ImageReference> &reference) const
{
    if (!reference)
        return {};
    const std::optional<qsizetype> position = index(*reference);
    if (!position)
        return {};
    const QList<ImageEntry> visible = entries();
    QList<ImageEntry> adjacent;
    if (*position > 0)
        adjacent.append(visible[*position - 1]);
    if (*position + 1 < visible.size())
        adjacent.append(visible[*position + 1]);
    return adjacent;
}

void ImageNavigator::setCurrentImage(const ImageReference &reference)
{
    if (m_isClosed)
        return;
    m_currentImage = reference;
    m_fallbackEntry = fallbackEntry(reference);
    const QString collection = collectionIdentity(reference);
    // The present list stays up while it is refreshed. A new collection, or an image that is not
    // visible in this one, starts from a single entry until the listing arrives.
    if (m_collectionID == collection && index(reference)) {
        scheduleRefresh(collection);
        return;
    }
    m_collectionID = collection;
    m_allEntries = {*m_fallbackEntry};
    notifyListingChanged();
    scheduleRefresh(collection);
}

void ImageNavigator::select(const ImageReference &reference)
{
    // The fallback entry is replaced even when the image is already listed, because applyListing()
    // uses it to keep the selected image in later listings.
    m_currentImage = reference;
    m_fallbackEntry = fallbackEntry(reference);
    // Looked up in the full listing: a RAW file opened while RAW files are hidden is listed already,
    // only not visible, and must not be added a second time.
    if (listsSameImage(reference))
        return;
    m_allEntries.append(*m_fallbackEntry);
    sortEntries(m_allEntries, m_sortField, m_sortDirection);
    notifyListingChanged();
}

QCoro::Task<std::optional<ImageReference>>
ImageNavigator::target(ImageNavigationStep step, ImageReference from, CancellationToken cancellation)
{
    // The navigator can be destroyed while the listing is awaited, so no member may be touched
    // afterwards until this pointer has been checked.
    const QPointer<ImageNavigator> self(this);
    co_await ensureCurrentListing(from, cancellation);
    if (!self || m_isClosed || isCancelled(cancellation))
        co_return std::nullopt;
    const std::optional<qsizetype> position = index(from);
    if (!position)
        co_return std::nullopt;
    const QList<ImageEntry> visible = entries();
    const qsizetype count = visible.size();
    const qsizetype current = *position;

    qsizetype destination = current;
    switch (step.kind) {
    case ImageNavigationStep::Kind::offset:
        if (step.count == 0)
            co_return std::nullopt;
        destination = current + step.count;
        // With five images and index 3, a clamped +10 gives 13 and then 4. An unclamped +1 from
        // index 4 stays 5 and is turned away by the range check below.
        if (step.clamped)
            destination = std::clamp<qsizetype>(destination, 0, count - 1);
        break;
    case ImageNavigationStep::Kind::edge:
        destination = step.edge == ImageNavigationStep::Edge::first ? 0 : count - 1;
        break;
    case ImageNavigationStep::Kind::random: {
        if (count < 2)
            co_return std::nullopt;
        // Every other image equally likely, never the current one.
        qsizetype drawn = m_random(int(count - 1));
        // The draw leaves out one place, and this shift makes that the current one: with five
        // images and index 2, draws 0 to 3 become 0, 1, 3 and 4. m_random must stay below its
        // bound, since the result is used as an index unchecked.
        if (drawn >= current)
            ++drawn;
        co_return visible[drawn].image;
    }
    }
    // A clamped jump made at the end it points to also lands here, so callers get no image rather
    // than the same one again.
    if (destination == current || destination < 0 || destination >= count)
        co_return std::nullopt;
    co_return visible[destination].image;
}

void ImageNavigator::close()
{
    if (m_isClosed)
        return;
    m_isClosed = true;
    if (m_activeRefresh) {
        // Stopping only skips the sort; the reply still arrives, and with m_activeRefresh empty
        // applyListing() drops it.
        m_activeRefresh->cancellation.request_stop();
        m_activeRefresh.reset();
    }
    // Disconnected before the source is closed, so a change it signals while closing does not
    // arrive through these connections.
    for (const QMetaObject::Connection &subscription : std::as_const(m_subscriptions))
        disconnect(subscription);
    m_subscriptions.clear();
    m_source->close();
}

// Starts no listing itself. The next ensureCurrentListing() finds the refresh counter behind this
// one and requests a listing then.
void ImageNavigator::markListingDirty()
{
    ++m_listingDirtyGeneration;
}

void ImageNavigator::applicationDidResignActive()
{
    if (m_source->refreshesOnActivation())
        markListingDirty();
}

void ImageNavigator::notifyListingChanged()
{
    if (!m_isClosed)
        emit listingChanged();
}

void ImageNavigator::scheduleRefresh(const QString &collection)
{
    if (m_isClosed)
        return;
    const ActiveRefresh &refresh = makeRefresh(collection);
    // The task and identifier are passed by value, because the reference points into
    // m_activeRefresh, which can be reset or replaced before the listing arrives.
    applyWhenListed(QPointer<ImageNavigator>(this), refresh.task, collection, refresh.identifier);
}

QCoro::Task<> ImageNavigator::applyWhenListed(QPointer<ImageNavigator> navigator,
                                              QFuture<QList<ImageEntry>> task, QString collection,
                                              QUuid refresh)
{
    QList<ImageEntry> listing = co_await task;
    // The pointer is null if the navigator was destroyed during the wait; the listing is then
    // dropped.
    if (navigator)
        navigator->applyListing(std::move(listing), collection, refresh);
}

const ImageNavigator::ActiveRefresh &ImageNavigator::makeRefresh(const QString &collection)
{
    // Callers waiting for the same collection share one listing request.
    if (m_activeRefresh && m_activeRefresh->collectionID == collection)
        return *m_activeRefresh;
    // Those waiting for the old request still get its listing, but its identifier no longer
    // matches and applyListing() ignores it.
    if (m_activeRefresh)
        m_activeRefresh->cancellation.request_stop();

    // Every caller sets the current image first.
    const ImageReference image = m_currentImage.value_or(ImageReference());
    const ListingReply reply = std::make_shared<QPromise<Listing>>();
    reply->start();
    m_activeRefresh.emplace();
    m_activeRefresh->identifier = QUuid::createUuid();
    m_activeRefresh->collectionID = collection;
    // Taken at the start, so a change during the listing is not counted as covered: started at 3
    // with the counter now at 4, the result is applied as 3 and remains out of date.
    m_activeRefresh->dirtyGeneration = m_listingDirtyGeneration;
    m_activeRefresh->sortField = m_sortField;
    m_activeRefresh->sortDirection = m_sortDirection;
    m_activeRefresh->task = reply->future();
    // QCoro runs the coroutine at once up to its first suspension, so the promise is started and
    // its future stored beforehand. The returned task is not kept; the coroutine carries on
    // without it.
    listCollection(m_source, image, m_sortField, m_sortDirection, m_activeRefresh->cancellation.get_token(),
                   reply);
    return *m_activeRefresh;
}

void ImageNavigator::applyListing(QList<ImageEntry> listing, const QString &collection, const QUuid &refresh)
{
    // Several waiters can share one request and each calls this when it finishes. The first
    // applies the listing and clears m_activeRefresh; for the rest the identifier no longer
    // matches.
    if (m_isClosed || !m_activeRefresh || m_activeRefresh->identifier != refresh || !m_collectionID ||
        *m_collectionID != collection)
        return;
    // Cleared before listingChanged is emitted, so a handler that asks for a refresh starts a new
    // request instead of joining this finished one.
    const ActiveRefresh applied = std::move(*m_activeRefresh);
    m_activeRefresh.reset();
    m_listingRefreshGeneration = std::max(m_listingRefreshGeneration, applied.dirtyGeneration);
    // The listing was sorted with the settings in force when it was requested; if they changed
    // meanwhile, it has to be sorted again.
    const bool sortChanged = applied.sortField != m_sortField || applied.sortDirection != m_sortDirection;

    // A current image missing from its folder (deleted, or not a readable type) stays listed.
    bool appendedFallback = false;
    if (m_fallbackEntry) {
        const bool listed = std::any_of(listing.cbegin(), listing.cend(), [this](const ImageEntry &entry) {
            return isSameImage(entry.image, m_fallbackEntry->image);
        });
        if (!listed) {
            listing.append(*m_fallbackEntry);
            appendedFallback = true;
        }
    }
    if (!listing.isEmpty()) {
        if (sortChanged || appendedFallback)
            sortEntries(listing, m_sortField, m_sortDirection);
        m_allEntries = std::move(listing);
    }
    notifyListingChanged();
}

QCoro::Task<> ImageNavigator::ensureCurrentListing(ImageReference reference, CancellationToken cancellation)
{
    if (m_isClosed || isCancelled(cancellation))
        co_return;
    const QPointer<ImageNavigator> self(this);
    m_currentImage = reference;
    const QString collection = collectionIdentity(reference);
    if (m_collectionID != collection) {
        m_collectionID = collection;
        m_fallbackEntry = fallbackEntry(reference);
        m_allEntries = {*m_fallbackEntry};
        notifyListingChanged();
    } else {
        const bool refreshing = m_activeRefresh && m_activeRefresh->collectionID == collection;
        // Equal counters mean no change has been noted since the last applied listing began, so
        // the entries can be used without waiting.
        if (!refreshing && m_listingRefreshGeneration >= m_listingDirtyGeneration)
            co_return; // current
    }
    // A listing that ran while the collection changed again covers only the older generation:
    // list once more.
    do {
        const ActiveRefresh &refresh = makeRefresh(collection);
        // Copied out before suspending, because the reference into m_activeRefresh may no longer
        // be valid on resumption.
        const QUuid identifier = refresh.identifier;
        QFuture<QList<ImageEntry>> task = refresh.task;
        QList<ImageEntry> listing = co_await task;
        if (!self)
            co_return;
        // Applied here too, so the caller sees the new entries whether or not a scheduled refresh
        // on the same request has resumed yet.
        applyListing(std::move(listing), collection, identifier);
    } while (!m_isClosed && !isCancelled(cancellation) && m_collectionID == collection &&
             m_listingRefreshGeneration < m_listingDirtyGeneration);
}

void ImageNavigator::sourceDidChange()
{
    // Marked before scheduling, so a request started below records the new generation. One already
    // running for this collection is shared and keeps the older number, which leaves the list out
    // of date for ensureCurrentListing() to notice.
    markListingDirty();
    notifyListingChanged();
    if (m_currentImage)
        scheduleRefresh(collectionIdentity(*m_currentImage));
}

void ImageNavigator::showRAWDidChange(bool showRAW)
{
    m_showRAW = showRAW;
    notifyListingChanged();
}

void ImageNavigator::sortSettingsDidChange()
{
    const ImageSortField field = m_preferences->imageSortField();
    const SortDirection direction = m_preferences->imageSortDirection();
    // Both sort signals lead here and both settings are read each time, so a second signal that
    // brings nothing new ends without another sort.
    if (field == m_sortField && direction == m_sortDirection)
        return;
    m_sortField = field;
    m_sortDirection = direction;
    sortEntries(m_allEntries, m_sortField, m_sortDirection);
    notifyListingChanged();
}

bool ImageNavigator::listsSameImage(const ImageReference &reference) const
{
    return std::any_of(m_allEntries.cbegin(), m_allEntries.cend(),
                       [&reference](const ImageEntry &entry) { return isSameImage(entry.image, reference); });
}

} // namespace mirvak
