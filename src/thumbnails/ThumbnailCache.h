#pragma once
// The program's one producer and store of thumbnails of local image files. Made once by the
// program's entry and handed to every view that shows thumbnails; tests make their own.
//
// Calling it (GUI thread):
// - stored(path) looks the thumbnail up in the store directly, on the calling thread (a hit needs no
//   hop to another thread);
// - request(path) asks for it and answers a ticket; the answer comes as thumbnailFinished(path,
//   image) with a null image when none could be made. Every view connected to the signal sees every
//   answer and keeps those of paths it asked for. A request for a path whose thumbnail is being made
//   joins that work; a request for a stored path is answered from the store;
// - cancel(ticket) withdraws a request (a cell left the screen). Work whose every request was
//   withdrawn before its decode started is dropped and answers nothing; work already decoding runs
//   to its end and its thumbnail is stored (and announced).
// - expect(path) says that the whole decoded image of `path` is on its way (the photo a launch
//   decodes anyway): requests for it wait instead of decoding the file a second time beside that
//   decode, and supply(path, image) answers them with a thumbnail reduced from that image (on
//   TaskPools::decoding(), at the priority of the shown image: it is short). Supplied before any
//   request, the thumbnail is made and stored all the same. A null image (the decode failed) hands
//   the waiting requests to the generator.
//
// Threads: the bookkeeping (requests, tickets, work in progress) lives on a thread of its own,
// started by the first request (or expect()); request(), cancel(), expect() and supply() only queue
// calls there, one at a time, in order. thumbnailFinished is emitted on that thread (queued to
// receivers on the GUI thread). The thumbnails themselves are made on TaskPools::thumbnails(), one
// thread per core at low priority (nice 10), so that the shown image's decode and the preloads on
// TaskPools::decoding() never wait behind a folder of thumbnails. The store (ThumbnailStore) is the
// only state shared between the threads, behind its own mutex.
//
// Destroying the cache stops its thread; work queued on the pool and not started is dropped, work
// already running finishes there and is dropped. Answers are never emitted after the destructor has
// returned.

#include "images/DecodedImage.h"
#include "thumbnails/ThumbnailStore.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace mirvak {

class ThumbnailCache : public QObject
{
    Q_OBJECT
public:
    using Ticket = quint64;
    // Makes one thumbnail (any thread; see ThumbnailGenerator). The check tells whether every
    // request for the path has been withdrawn.
    using Generator =
        std::function<std::optional<QImage>(const QString &path, const std::function<bool()> &isCancelled)>;

    struct Options {
        qint64 costLimit = ThumbnailStore::defaultCostLimit;
        Generator generate; // empty: ThumbnailGenerator::fromFile
    };

    explicit ThumbnailCache(QObject *parent = nullptr);
    explicit ThumbnailCache(Options options, QObject *parent = nullptr);
    ~ThumbnailCache() override;

    // Any thread. The stored thumbnail of `path`, or nothing.
    std::optional<QImage> stored(const QString &path) const;
    // GUI thread. Asks for the thumbnail of the local file `path`; answers with thumbnailFinished.
    Ticket request(const QString &path);
    // GUI thread. Withdraws a request; an unknown or answered ticket is ignored.
    void cancel(Ticket ticket);
    // GUI thread. Requests for `path` wait for supply() from now on (not when its thumbnail is
    // being made already).
    void expect(const QString &path);
    // Any thread. The decoded image of an expected `path`, or a null image when it could not be
    // decoded. Nothing for a path that is not expected. The thumbnail is reduced from the smallest
    // of its levels that is not smaller than a thumbnail.
    void supply(const QString &path, const DecodedImage &image);

    const ThumbnailStore &store() const;

    // Thumbnails made so far (the generator's successful and failed calls, not the reductions of
    // supplied images); any thread.
    quint64 generatedCount() const;

signals:
    // The thumbnail of `path`, or a null image when none could be made. Emitted on the cache's
    // thread.
    void thumbnailFinished(const QString &path, const QImage &image);

private:
    struct State;
    void startThread();
    std::shared_ptr<State> m_state;
};

} // namespace mirvak
