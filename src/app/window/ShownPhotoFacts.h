#pragma once
// The facts of the photo a window shows, read once per shown file URL and handed to everything in
// the window that shows them: the stage caption's date line and the header bar's set-location
// button (through ImageViewerView::showFileFacts()), the recipe inspector and its equipment tab
// (RecipeInspector::showFacts()). One read opens the file once (PhotoFacts::read); the views read
// nothing themselves.
//
// Each change of the document's file URL starts one read on the pool (or takes over the read begun
// for that URL before the window asked, at launch: LaunchFacts); a read still waiting when
// its photo is no longer shown is skipped without touching the file, and an answer that arrives
// after the document moved on (or after a newer read began) is dropped. A reopen of the same file
// keeps the URL and so reads nothing. A camera item, or no image, reads nothing. reread() reads the
// shown file again (after a position was written into it).
//
// GUI thread only. The document must outlive the object or be cleared through its destruction.

#include "images/ImageDocument.h"
#include "metadata/PhotoFacts.h"
#include "platform/CancellationToken.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

namespace mirvak {

// A read of a photo's facts begun before its window asked, for that one file URL.
struct EarlyPhotoFacts {
    QUrl url;
    QFuture<PhotoFacts> read;
};

class ShownPhotoFacts : public QObject
{
    Q_OBJECT
public:
    // The read of one file; blocks on the disk, runs on the pool.
    using Reader = std::function<PhotoFacts(const QUrl &url)>;

    // `pool` null: TaskPools::io(); `reader` empty: PhotoFacts::read. `early`: a read already begun
    // for the first URL the document may show, taken over when it shows that one.
    ShownPhotoFacts(ImageDocument *document, QThreadPool *pool, Reader reader,
                    std::shared_ptr<const EarlyPhotoFacts> early = nullptr, QObject *parent = nullptr);
    ~ShownPhotoFacts() override;

    // The facts of the shown file once read; nothing while they are awaited or without a file.
    const std::optional<PhotoFacts> &facts() const { return m_facts; }

    // Reads the file at `path` again when it is the one shown (a position was written into it).
    void reread(const QString &path);

signals:
    // Facts of the shown file were read (its first read, or a read again).
    void factsRead(const mirvak::PhotoFacts &facts);

private:
    void documentUrlMayHaveChanged();
    void startRead();
    QCoro::Task<> read(QUrl url, CancellationToken cancellation);

    QPointer<ImageDocument> m_document;
    QThreadPool *m_pool;
    Reader m_reader;
    std::shared_ptr<const EarlyPhotoFacts> m_early;
    std::optional<QUrl> m_url;
    std::optional<PhotoFacts> m_facts;
    CancellationSource m_cancellation;
};

} // namespace mirvak
