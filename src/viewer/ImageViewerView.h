#pragma once
// The content of a viewer window, in its least form: the image stage. It shows, first rule first,
// the loading state while the document's loading indicator is on, the document's image in the
// zoomable image view, or the failure of the last decode ("無法開啟相片" and the document's error
// text); with none of these it shows the empty stage. Files dropped on it go to openDroppedFile.
//
// It reads the window's model objects and writes none of them. Like any observer of several
// models it brings itself up to date once per turn of the event loop after they changed (so a
// burst of changes is one refresh, and work the controller finishes in the same turn, such as a
// zoom kept from the previous image, is seen by that refresh); refresh() does it at once. Each new
// image is handed to the image view together with the viewport controller, which is how a zoom
// waiting in the controller reaches the view.
//
// GUI thread only. The model objects belong to the window controller; the view refers to them
// without owning and shows nothing of one that is gone.

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;

namespace mirvak {

class AppPreferences;
class ImageDocument;
class ImageViewportController;
class ViewerWindowPresentation;
class ZoomableImageView;

class ImageViewerView : public QWidget
{
    Q_OBJECT
public:
    // Opens a dropped file or folder in the window; answers whether the window took it.
    using OpenDroppedFile = std::function<bool(const QUrl &url)>;

    enum class Stage { empty, loading, image, decodeError };

    ImageViewerView(ImageDocument *document, ViewerWindowPresentation *presentation,
                    AppPreferences *preferences, ImageViewportController *viewportController,
                    OpenDroppedFile openDroppedFile, QWidget *parent = nullptr);
    ~ImageViewerView() override;

    ZoomableImageView *imageView() const { return m_imageView; }
    Stage stage() const { return m_stage; }
    // The texts of the loading and error states as shown.
    QString messageTitle() const;
    QString messageDetail() const;

    // Brings the stage up to date now.
    void refresh();

    // The first local file URL goes to openDroppedFile; a drop without one is refused.
    bool handleDrop(const QList<QUrl> &urls);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void scheduleRefresh();
    void showMessage(const QString &title, const QString &detail);

    QPointer<ImageDocument> m_document;
    // The presentation is not read by this least form of the content; the title bubble and the
    // header bar will.
    QPointer<ViewerWindowPresentation> m_presentation;
    AppPreferences *m_preferences;
    QPointer<ImageViewportController> m_viewportController;
    OpenDroppedFile m_openDroppedFile;

    QStackedLayout *m_stack;
    ZoomableImageView *m_imageView;
    QWidget *m_messagePage;
    QLabel *m_messageTitle;
    QLabel *m_messageDetail;
    Stage m_stage = Stage::empty;
    bool m_refreshScheduled = false;
    bool m_hasUpdatedImageView = false;
};

} // namespace mirvak
