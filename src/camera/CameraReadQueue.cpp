#include "camera/CameraReadQueue.h"

#include "camera/CameraAnswer.h"
#include "camera/CameraError.h"

#include <algorithm>
#include <new>
#include <optional>

namespace mirvak {

struct CameraReadQueue::Request {
    QUuid id;
    qint64 size = 0;
    Reader read;
    bool isBackground = false;
    // The file's buffer, `size` bytes once its first chunk is asked for; the first `received`
    // bytes hold what has been read. Never resized or shared while a chunk read is out, so the
    // reader's destination pointer stays valid.
    QByteArray data;
    qint64 received = 0;
    // The continuation: cleared when the request is answered.
    std::optional<CameraAnswer<Reply>> answer;
};

std::shared_ptr<CameraReadQueue> CameraReadQueue::create()
{
    return std::shared_ptr<CameraReadQueue>(new CameraReadQueue());
}

void CameraReadQueue::answer(Request &request, Reply reply)
{
    const std::optional<CameraAnswer<Reply>> answer = std::exchange(request.answer, std::nullopt);
    if (answer)
        answer->resolve(std::move(reply));
}

QCoro::Task<CameraReadQueue::Reply> CameraReadQueue::data(QUuid id, qint64 size, bool isBackground,
                                                          Reader read, CancellationToken cancellation)
{
    if (isCancelled(cancellation))
        co_return fail(ImageSourceError::cancelled());
    auto request = std::make_shared<Request>();
    request->id = id;
    request->size = size;
    request->read = std::move(read);
    request->isBackground = isBackground;
    const CameraAnswer<Reply> answer;
    request->answer = answer;
    m_waiting.append(std::move(request));
    if (!m_working) {
        m_working = true;
        // Eager and detached: the worker runs until its first suspension and then on its own.
        runWorker();
    }
    co_return co_await answer;
}

bool CameraReadQueue::hasWaitingForeground() const
{
    return std::any_of(m_waiting.begin(), m_waiting.end(),
                       [](const std::shared_ptr<Request> &request) { return !request->isBackground; });
}

QCoro::Task<> CameraReadQueue::runWorker()
{
    const std::shared_ptr<CameraReadQueue> self = shared_from_this();
    while (!m_waiting.isEmpty()) {
        auto chosen =
            std::find_if(m_waiting.begin(), m_waiting.end(),
                         [](const std::shared_ptr<Request> &request) { return !request->isBackground; });
        if (chosen == m_waiting.end())
            chosen = m_waiting.begin();
        const std::shared_ptr<Request> request = *chosen;
        m_waiting.erase(chosen);
        m_active = request;

        if (request->size < 1)
            answer(*request, fail(toImageSourceError(CameraError::invalidData)));
        else
            co_await readChunks(request);

        if (request->answer) {
            if (request->received == request->size)
                answer(*request, std::exchange(request->data, {}));
            else
                m_waiting.prepend(request); // stepped aside: keeps its bytes, goes first next time
        }
        m_active.reset();
    }
    m_working = false;
}

QCoro::Task<> CameraReadQueue::readChunks(std::shared_ptr<Request> request)
{
    if (request->data.isNull()) {
        // Uninitialised: every byte is written by a chunk before the file is handed over.
        try {
            request->data = QByteArray(request->size, Qt::Uninitialized);
        } catch (const std::bad_alloc &) {
            answer(*request, fail(toImageSourceError(CameraError::invalidData)));
            co_return;
        }
    }
    while (request->answer && request->received < request->size) {
        const qint64 offset = request->received;
        const qint64 length = std::min(request->size - offset, kChunkSize);
        // `request` (and so its buffer) lives in this frame until the read has finished.
        auto reading = request->read(offset, length, request->data.data() + offset);
        const ChunkReply chunk = co_await reading;
        if (!chunk.ok()) {
            answer(*request, fail(chunk.error())); // discarded when already answered
            co_return;
        }
        if (!request->answer)
            co_return;
        if (chunk.value() < 1 || chunk.value() > length) {
            answer(*request, fail(toImageSourceError(CameraError::invalidData)));
            co_return;
        }
        request->received += chunk.value();
        if (request->isBackground && hasWaitingForeground())
            co_return;
    }
}

void CameraReadQueue::cancel(QUuid id)
{
    if (m_active && m_active->id == id)
        answer(*m_active, fail(ImageSourceError::cancelled()));
    const auto found =
        std::find_if(m_waiting.begin(), m_waiting.end(),
                     [&id](const std::shared_ptr<Request> &request) { return request->id == id; });
    if (found != m_waiting.end()) {
        const std::shared_ptr<Request> request = *found;
        m_waiting.erase(found);
        answer(*request, fail(ImageSourceError::cancelled()));
    }
}

void CameraReadQueue::promote(QUuid id)
{
    if (m_active && m_active->id == id)
        m_active->isBackground = false;
    const auto found =
        std::find_if(m_waiting.begin(), m_waiting.end(),
                     [&id](const std::shared_ptr<Request> &request) { return request->id == id; });
    if (found != m_waiting.end())
        (*found)->isBackground = false;
}

void CameraReadQueue::failAll()
{
    if (m_active)
        answer(*m_active, fail(toImageSourceError(CameraError::disconnected)));
    const QList<std::shared_ptr<Request>> waiting = std::exchange(m_waiting, {});
    for (const std::shared_ptr<Request> &request : waiting)
        answer(*request, fail(toImageSourceError(CameraError::disconnected)));
}

} // namespace mirvak
