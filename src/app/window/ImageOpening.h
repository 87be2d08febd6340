#pragma once
// The open path of a viewer window, from a request to the frame on screen. A URL (a file, or a
// folder whose newest image is searched off the main thread) or an image reference becomes the
// window's one open task; starting an open cancels the open and decode tasks before it. The open
// runs the document's open with the loader, which decodes through the current navigator's source
// as the window's one decode task, cancelled with the open that waits for it (the source is handed
// that cancellation, so a camera stops reading a photo the window left). An open that ended as
// opened or failed selects its image in the navigator, gives the new image its zoom (kept with
// sticky zoom) and waits until the window has laid out and drawn it.
//
// A source may hold a stand-in of the image (a reduced decode made while the window was built):
// the open ends with the stand-in, its full decode is asked for once the window has drawn it, and
// the full image replaces it in the document once decoded, or, when it cannot be decoded, the
// open's end is told again as a failed one (imageReplacing, imageReplaced); standInReplaced
// follows once the window has drawn it.
//
// Results of cancelled or superseded work are dropped by the task's cancellation, the document's
// load identity and, for folder searches, the latest folder request.
//
// Everything it works on is handed in at construction; the window hears of the course of an open
// through the signals, in this order: willOpenImage, loadWillBegin, imageReplacing, imageReplaced,
// presented (or unchanged). Other parts of the window run their own opens (a re-decode, a restore)
// as the window's open task through beginOpenTask(), loader() and performOpen().
//
// Main thread only; the coroutines hold the opening through a QPointer and stop when it is gone.
// After close() nothing is started and nothing is emitted.

#include "app/window/OpenTaskSlot.h"
#include "images/ImageDocument.h"
#include "images/PreferenceEnums.h"
#include "platform/CancellationToken.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace mirvak {

class AppPreferences;
class ImageSource;
class ImageViewerView;
class ImageViewportController;
class NavigatorSlot;
class ViewerWindow;
class ViewerWindowPresentation;

class ImageOpening : public QObject
{
    Q_OBJECT
public:
    using Resolver = ImageDocument::Resolver;
    using FolderSearch = std::function<QCoro::Task<std::optional<QString>>(QString folder, bool showRAW)>;

    // What an opening works on; all but the two functions are required and must outlive it.
    struct Parts {
        AppPreferences *preferences = nullptr;
        ImageDocument *document = nullptr;
        NavigatorSlot *navigators = nullptr;
        ImageViewportController *viewport = nullptr;
        ViewerWindowPresentation *presentation = nullptr;
        // The window and its content, laid out and drawn after an open; the window also carries
        // the sheet of a folder without photos.
        ViewerWindow *window = nullptr;
        ImageViewerView *content = nullptr;
        // A new folder source, installed when a file or folder opens in a window showing a camera.
        std::function<std::shared_ptr<ImageSource>()> makeFolderSource;
        // The newest readable image of a folder, searched off the main thread. Default:
        // findNewestImage() on the I/O pool.
        FolderSearch findNewestImage;
    };

    explicit ImageOpening(Parts parts, QObject *parent = nullptr);

    // Opens a file, or the newest image of a folder (an alert sheet when it has none).
    void open(const QUrl &url);
    // Opens an image of the current navigator's source, superseding any open in progress.
    void open(const ImageReference &reference);
    // Cancels the open and decode tasks and starts a new open task with the resolver.
    void startOpenTask(Resolver resolver);
    // One open; true when it ended as opened or failed. `cancellation` is that of the task running
    // it: once cancelled, the open changes nothing more.
    QCoro::Task<bool> performOpen(Resolver resolver, bool addsToRecentDocuments,
                                  bool showsLoadingIndicatorImmediately, CancellationToken cancellation = {});
    // Cancels the decode task and makes a new open task current (cancelling the previous one).
    OpenTaskSlot::Started beginOpenTask();
    void cancelOpenAndDecodeTasks();
    // Forgets a folder search still running (a restore or another open takes over).
    void forgetFolderSearch() { m_folderOpenID = QUuid::createUuid(); }

    // True while an open task (an open, a re-decode, a restore or a duplication) is current.
    bool hasOpenTask() const { return m_openTask.hasTask(); }
    // Resumes once the open task current now has ended (at once when there is none).
    QCoro::Task<> waitForOpenTask() const { return m_openTask.waitUntilFinished(); }

    // Sticky zoom: a new image keeps the zoom of the one before. A different value is told by
    // stickyZoomChanged().
    bool isStickyZoom() const { return m_isStickyZoom; }
    void setStickyZoom(bool sticky);
    // The decode mode the dynamic-range preference gives now.
    ImageDecodeMode preferredDecodeMode() const;

    // Decodes through the navigator's source as the window's decode task.
    ImageDocument::Loader loader(CancellationToken cancellation);
    static Resolver resolverFor(ImageReference reference);
    // Resumes once the window has laid out and drawn what the document now shows.
    QCoro::Task<> waitForPresentation();

    // The window is closing: cancels the tasks; nothing is started or told from now on.
    void close();
    bool isClosed() const { return m_isClosed; }

signals:
    // An open of a given file, folder or camera image starts (not a navigation step or a restore).
    void willOpenImage();
    // The document starts loading the resolved image (not for a re-decode).
    void loadWillBegin();
    // An open ended as opened or failed, decoded in `mode`; the image's zoom follows.
    void imageReplacing(mirvak::ImageDecodeMode mode);
    // The navigator selects the new image and the viewport has its zoom; true when the open ended
    // as opened and its file belongs in Open Recent.
    void imageReplaced(bool addsToRecentDocuments);
    // The window has laid out and drawn the image of an ended open.
    void presented();
    // An open found the document showing its image already.
    void unchanged();
    // The document's stand-in was replaced by its full image (or its error), and the window has
    // drawn it.
    void standInReplaced();
    void stickyZoomChanged();

private:
    void showNoPhotosSheet();
    static QCoro::Task<> searchFolder(QPointer<ImageOpening> self, QString folder, QUuid request);
    static QCoro::Task<> runOpenTask(QPointer<ImageOpening> self, Resolver resolver,
                                     CancellationToken cancellation,
                                     std::shared_ptr<OpenTaskSlot::Completion> completion);
    static QCoro::Task<ImageResult> loadImage(QPointer<ImageOpening> self, ImageReference reference,
                                              ImageDecodeMode mode, CancellationToken openCancellation);
    static QCoro::Task<> layOutAndDraw(QPointer<ImageOpening> self);
    // Has the decode pool make the level the window's view will paint `image` from.
    static QCoro::Task<> makeLevelToShow(QPointer<ImageOpening> self, DecodedImage image);
    // The full decode of a stand-in the document shows, asked for once the window has drawn it.
    struct StandInFollowUp {
        DecodedImage standIn;
        ImageReference reference;
        ImageDecodeMode mode;
        CancellationSource decode;
    };
    static QCoro::Task<> replaceStandIn(QPointer<ImageOpening> self, StandInFollowUp followUp);

    Parts m_parts;
    QPointer<ViewerWindow> m_window;
    QPointer<ImageViewerView> m_content;
    bool m_isStickyZoom = false;
    bool m_isClosed = false;
    std::optional<CancellationSource> m_decodeTask;
    std::optional<StandInFollowUp> m_standInFollowUp;
    QUuid m_folderOpenID = QUuid::createUuid();
    OpenTaskSlot m_openTask;
};

} // namespace mirvak
