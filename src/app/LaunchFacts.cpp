/*
 * Starts one photo read on a pool at construction and hands the running result to the first caller
 * whose URL matches exactly.
 */
#include "app/LaunchFacts.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace mirvak {

LaunchFacts::LaunchFacts(const QString &path, QThreadPool *pool, Reader reader)
{
    if (path.isEmpty() || !pool)
        return;
    if (!reader)
        reader = &PhotoFacts::read;
    const QUrl url = QUrl::fromLocalFile(path);
    m_early = std::make_shared<const EarlyPhotoFacts>(EarlyPhotoFacts{
        url, QtConcurrent::run(pool, [url, reader = std::move(reader)] { return reader(url); })});
}

std::shared_ptr<const EarlyPhotoFacts> LaunchFacts::take(const QUrl &url)
{
    if (!m_early || url != m_early->url)
        return nullptr;
    // The exchange leaves m_early null, so a second call for the same URL fails the test above.
    return std::exchange(m_early, nullptr);
}

} // namespace mirvak
