#pragma once
// Which open a viewer window runs, and its decode: a URL (a file, or a folder whose newest image is
// searched off the main thread) or an image reference becomes the window's one open task; starting
// an open cancels the open and decode tasks before it. The loader decodes through the current
// navigator's source as the window's one decode task, cancelled with the open that waits for it;
// the source is handed that cancellation, so a camera stops reading a photo the window left.
// Results of cancelled or superseded work are dropped by the task's cancellation, the document's
// load identity and, for folder searches, the latest folder request.
//
// A part of the window controller, which owns it; what an ended open changes in the window is the
// controller's (performOpen). Main thread only; the coroutines hold the controller through a
// QPointer and stop when it is gone.

#include "app/window/OpenTaskSlot.h"
#include "images/ImageDocument.h"
#include "platform/CancellationToken.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace mirvak {

class ViewerWindowController;

class ImageOpening : public QObject
{
    Q_OBJECT
public:
    using Resolver = ImageDocument::Resolver;

    explicit ImageOpening(ViewerWindowController &controller);

    // Opens a file, or the newest image of a folder (an alert sheet when it has none).
    void open(const QUrl &url);
    // Opens an image of the current navigator's source, superseding any open in progress.
    void open(const ImageReference &reference);
    // Cancels the open and decode tasks and starts a new open task with the resolver.
    void startOpenTask(Resolver resolver);
    // Cancels the decode task and makes a new open task current (cancelling the previous one).
    OpenTaskSlot::Started beginOpenTask();
    void cancelOpenAndDecodeTasks();
    // Forgets a folder search still running (a restore or another open takes over).
    void forgetFolderSearch() { m_folderOpenID = QUuid::createUuid(); }

    bool hasOpenTask() const { return m_openTask.hasTask(); }
    QCoro::Task<> waitForOpenTask() const { return m_openTask.waitUntilFinished(); }

    // Decodes through the navigator's source as the window's decode task.
    ImageDocument::Loader loader(CancellationToken cancellation);

    static Resolver resolverFor(ImageReference reference);
    // Resumes once the window has laid out and drawn what the document now shows.
    static QCoro::Task<> waitForPresentation(QPointer<ViewerWindowController> controller);

private:
    void showNoPhotosSheet();
    static QCoro::Task<> searchFolder(QPointer<ImageOpening> self, QString folder, QUuid request);
    static QCoro::Task<> runOpenTask(QPointer<ViewerWindowController> controller, Resolver resolver,
                                     CancellationToken cancellation,
                                     std::shared_ptr<OpenTaskSlot::Completion> completion);
    static QCoro::Task<ImageResult> loadImage(QPointer<ImageOpening> self, ImageReference reference,
                                              ImageDecodeMode mode, CancellationToken openCancellation);

    ViewerWindowController &m_controller;
    std::optional<CancellationSource> m_decodeTask;
    QUuid m_folderOpenID = QUuid::createUuid();
    OpenTaskSlot m_openTask;
};

} // namespace mirvak
