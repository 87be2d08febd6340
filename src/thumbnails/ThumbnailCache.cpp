#include "thumbnails/ThumbnailCache.h"

#include "platform/TaskPools.h"
#include "thumbnails/ThumbnailGenerator.h"

#include <QHash>
#include <QMetaObject>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace mirvak {
namespace {

// The smallest level of a decoded image that a thumbnail is still reduced from, not enlarged: made
// now when the image does not have it yet (from the nearest larger level, a few milliseconds for a
// photo, instead of reducing and converting the whole image); the image itself when it cannot be.
// The decoding pool only.
QImage thumbnailSource(const DecodedImage &decoded)
{
    const ImagePyramid &pyramid = decoded.pyramid();
    const QSizeF base = pyramid.baseSize();
    const QSize wanted = ThumbnailGenerator::boundedSize(decoded.size());
    if (pyramid.isEmpty() || base.isEmpty())
        return decoded.image();
    const int index =
        pyramid.levelIndexFor(std::max(wanted.width() / base.width(), wanted.height() / base.height()));
    if (index <= 0)
        return decoded.image();
    const QImage level = pyramid.makeLevel(index);
    return level.isNull() ? decoded.image() : level;
}

} // namespace

// Everything the cache's thread and the pool share. The queued operations and pool tasks hold it,
// so it outlives the cache object while any of them remains.
struct ThumbnailCache::State {
    struct Job {
        QSet<Ticket> tickets;           // the requests it answers (cache thread only)
        bool everWithdrawn = false;     // all its requests were withdrawn once (cache thread only)
        std::atomic<bool> wanted{true}; // read by the pool task before and during its work
        bool awaitsSupply = false;      // not submitted: its image is to be supplied (cache thread only)
    };

    explicit State(Options given) : options(std::move(given)), store(options.costLimit) {}

    // Queues `operation` on the cache's thread; nothing once the cache is gone.
    void post(const std::shared_ptr<State> &self, std::function<void(State &)> operation)
    {
        const std::lock_guard lock(ownerMutex);
        if (!owner || !context)
            return;
        QMetaObject::invokeMethod(
            context, [self, operation = std::move(operation)] { operation(*self); }, Qt::QueuedConnection);
    }

    void announce(const QString &path, const QImage &image)
    {
        const std::lock_guard lock(ownerMutex);
        if (owner)
            emit owner->thumbnailFinished(path, image);
    }

    // --- the cache's thread ---

    void handleRequest(const std::shared_ptr<State> &self, const QString &path, Ticket ticket)
    {
        if (const std::optional<QImage> hit = store.find(path)) {
            announce(path, *hit);
            return;
        }
        std::shared_ptr<Job> &job = jobs[path];
        const bool joining = bool(job);
        if (!job)
            job = std::make_shared<Job>();
        job->tickets.insert(ticket);
        job->wanted = true;
        tickets.insert(ticket, path);
        if (joining)
            return;
        if (expected.contains(path))
            job->awaitsSupply = true;
        else
            submit(self, path, job);
    }

    void handleSupply(const std::shared_ptr<State> &self, const QString &path, const DecodedImage &image)
    {
        if (!expected.remove(path))
            return;
        std::shared_ptr<Job> job = jobs.value(path);
        if (job && !job->awaitsSupply)
            return; // being made from the file already
        if (image.isNull()) {
            if (!job)
                return;
            job->awaitsSupply = false;
            if (job->tickets.isEmpty())
                jobs.remove(path);
            else
                submit(self, path, job);
            return;
        }
        if (!job) {
            job = std::make_shared<Job>();
            jobs.insert(path, job);
        }
        job->awaitsSupply = false;
        submitReduction(self, path, job, image);
    }

    void handleCancel(Ticket ticket)
    {
        const auto found = tickets.constFind(ticket);
        if (found == tickets.constEnd())
            return;
        const QString path = found.value();
        tickets.erase(found);
        const std::shared_ptr<Job> job = jobs.value(path);
        if (!job)
            return;
        job->tickets.remove(ticket);
        if (job->tickets.isEmpty()) {
            job->wanted = false;
            job->everWithdrawn = true;
        }
    }

    void submit(const std::shared_ptr<State> &self, const QString &path, const std::shared_ptr<Job> &job)
    {
        TaskPools::thumbnails()->start([self, path, job] {
            if (!job->wanted || self->closed) {
                self->post(self, [path, job](State &state) {
                    state.handleDone(state.shared(), path, job, false, {});
                });
                return;
            }
            TaskPools::lowerThisThread(); // below the decodes of the shown image and its neighbours
            std::optional<QImage> image =
                self->options.generate(path, [job, self] { return !job->wanted || self->closed; });
            ++self->generated;
            self->post(self, [path, job, image = std::move(image)](State &state) {
                state.handleDone(state.shared(), path, job, true, image);
            });
        });
    }

    // The thumbnail reduced from a supplied image, on the decoding pool at the priority of the
    // shown image (the launch photo's filmstrip cell is part of the window's first complete frame,
    // and the reduction from a level of about its size is short). The image is there already: the
    // reduction runs even when no one waits for it any more. When it fails, the file's generator
    // makes the thumbnail as usual.
    void submitReduction(const std::shared_ptr<State> &self, const QString &path,
                         const std::shared_ptr<Job> &job, const DecodedImage &source)
    {
        TaskPools::decoding()->start([self, path, job, source] {
            if (self->closed)
                return;
            std::optional<QImage> image = ThumbnailGenerator::fromImage(thumbnailSource(source));
            self->post(self, [path, job, image = std::move(image)](State &state) {
                if (image || state.jobs.value(path) != job) {
                    state.handleDone(state.shared(), path, job, true, image);
                } else if (job->tickets.isEmpty()) {
                    state.jobs.remove(path);
                } else {
                    state.submit(state.shared(), path, job);
                }
            });
        });
    }

    void handleDone(const std::shared_ptr<State> &self, const QString &path, const std::shared_ptr<Job> &job,
                    bool ran, const std::optional<QImage> &image)
    {
        if (jobs.value(path) != job)
            return;
        const bool wantedNow = !job->tickets.isEmpty();
        if (!image && wantedNow && (!ran || job->everWithdrawn)) {
            // Dropped or given up while nobody wanted it, and asked for again since: once more.
            job->everWithdrawn = false;
            job->wanted = true;
            submit(self, path, job);
            return;
        }
        jobs.remove(path);
        for (const Ticket ticket : std::as_const(job->tickets))
            tickets.remove(ticket);
        if (image)
            store.insert(path, *image);
        if (image || wantedNow)
            announce(path, image ? *image : QImage());
    }

    std::shared_ptr<State> shared() { return weakSelf.lock(); }

    Options options;
    ThumbnailStore store;
    std::weak_ptr<State> weakSelf;
    std::atomic<quint64> nextTicket{1};
    std::atomic<quint64> generated{0};
    std::atomic<bool> closed{false}; // the cache is gone: work not started yet is dropped

    std::mutex ownerMutex; // guards owner and context
    ThumbnailCache *owner = nullptr;
    QObject *context = nullptr; // lives on `thread`; queued operations are delivered through it
    QThread *thread = nullptr;  // GUI thread: made by the first request or expect()

    // The cache's thread only.
    QHash<QString, std::shared_ptr<Job>> jobs;
    QHash<Ticket, QString> tickets;
    QSet<QString> expected; // paths whose image is to be supplied
};

ThumbnailCache::ThumbnailCache(QObject *parent) : ThumbnailCache(Options(), parent)
{
}

ThumbnailCache::ThumbnailCache(Options options, QObject *parent) : QObject(parent)
{
    if (!options.generate) {
        options.generate = [](const QString &path, const std::function<bool()> &isCancelled) {
            return ThumbnailGenerator::fromFile(path, isCancelled);
        };
    }
    m_state = std::make_shared<State>(std::move(options));
    m_state->weakSelf = m_state;
    m_state->owner = this;
}

ThumbnailCache::~ThumbnailCache()
{
    QThread *thread = nullptr;
    m_state->closed = true;
    {
        const std::lock_guard lock(m_state->ownerMutex);
        m_state->owner = nullptr; // no answer is emitted and nothing is queued from now on
        thread = m_state->thread;
        m_state->context = nullptr;
    }
    if (thread)
        thread->quit(); // its context and the thread object delete themselves once it has stopped
}

std::optional<QImage> ThumbnailCache::stored(const QString &path) const
{
    return m_state->store.find(path);
}

ThumbnailCache::Ticket ThumbnailCache::request(const QString &path)
{
    const Ticket ticket = m_state->nextTicket++;
    startThread();
    m_state->post(m_state,
                  [path, ticket](State &state) { state.handleRequest(state.shared(), path, ticket); });
    return ticket;
}

void ThumbnailCache::startThread()
{
    if (!m_state->thread) {
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("mirvak-thumbnail-cache"));
        auto *context = new QObject;
        context->moveToThread(thread);
        QObject::connect(thread, &QThread::finished, context, &QObject::deleteLater);
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        {
            const std::lock_guard lock(m_state->ownerMutex);
            m_state->thread = thread;
            m_state->context = context;
        }
        thread->start();
    }
}

void ThumbnailCache::cancel(Ticket ticket)
{
    m_state->post(m_state, [ticket](State &state) { state.handleCancel(ticket); });
}

void ThumbnailCache::expect(const QString &path)
{
    startThread();
    m_state->post(m_state, [path](State &state) { state.expected.insert(path); });
}

void ThumbnailCache::supply(const QString &path, const DecodedImage &image)
{
    m_state->post(m_state, [path, image](State &state) { state.handleSupply(state.shared(), path, image); });
}

const ThumbnailStore &ThumbnailCache::store() const
{
    return m_state->store;
}

quint64 ThumbnailCache::generatedCount() const
{
    return m_state->generated;
}

} // namespace mirvak
