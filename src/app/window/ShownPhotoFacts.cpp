#include "app/window/ShownPhotoFacts.h"

#include "platform/StartupTrace.h"
#include "platform/TaskPools.h"

#include <QCoro/QCoroFuture>

#include <utility>

namespace mirvak {

ShownPhotoFacts::ShownPhotoFacts(ImageDocument *document, QThreadPool *pool, Reader reader,
                                 std::shared_ptr<const EarlyPhotoFacts> early, QObject *parent)
    : QObject(parent), m_document(document), m_pool(pool ? pool : TaskPools::io()),
      m_reader(reader ? std::move(reader) : Reader(&PhotoFacts::read)), m_early(std::move(early))
{
    if (m_document) {
        connect(m_document, &ImageDocument::referenceChanged, this,
                &ShownPhotoFacts::documentUrlMayHaveChanged);
        connect(m_document, &QObject::destroyed, this, [this] {
            m_document.clear();
            m_cancellation.request_stop();
        });
    }
    documentUrlMayHaveChanged();
}

ShownPhotoFacts::~ShownPhotoFacts()
{
    // A read still queued is skipped; one under way is dropped when it ends.
    m_cancellation.request_stop();
}

void ShownPhotoFacts::documentUrlMayHaveChanged()
{
    const std::optional<QUrl> url = m_document ? m_document->url() : std::nullopt;
    if (url == m_url)
        return; // the same file again: its facts stay
    m_url = url;
    m_facts.reset();
    startRead();
}

void ShownPhotoFacts::reread(const QString &path)
{
    if (m_url && m_url->toLocalFile() == path)
        startRead();
}

void ShownPhotoFacts::startRead()
{
    m_cancellation.request_stop();
    m_cancellation = CancellationSource();
    if (m_url)
        read(*m_url, m_cancellation.get_token());
}

QCoro::Task<> ShownPhotoFacts::read(QUrl url, CancellationToken cancellation)
{
    const QPointer<ShownPhotoFacts> self(this);
    std::optional<PhotoFacts> facts;
    // The read begun before the window asked serves only the first file shown, and only if it is
    // that one; when it has finished, its facts are applied before this returns.
    const std::shared_ptr<const EarlyPhotoFacts> early = std::exchange(m_early, nullptr);
    if (early && early->url == url) {
        QFuture<PhotoFacts> begun = early->read;
        facts = co_await begun;
    } else {
        StartupTrace::mark("photo facts asked for");
        const Reader reader = m_reader;
        auto reading = runInBackground(m_pool, [url, cancellation, reader]() -> std::optional<PhotoFacts> {
            // Its photo is no longer shown: leave the file alone.
            if (isCancelled(cancellation))
                return std::nullopt;
            return reader(url);
        });
        facts = co_await reading;
    }
    // A read started since stopped this one's token: only the latest read is applied.
    if (!self || !facts || isCancelled(cancellation))
        co_return;
    if (!m_document || m_document->url() != url)
        co_return; // a newer photo owns the window
    m_facts = std::move(facts);
    StartupTrace::mark("photo facts answered");
    emit factsRead(*m_facts);
}

} // namespace mirvak
