#include "viewer/ImageViewerView.h"

#include "images/AppPreferences.h"
#include "images/ImageDocument.h"
#include "platform/Localization.h"
#include "viewer/AppPalette.h"
#include "viewer/ImageViewportController.h"
#include "viewer/ViewerWindowPresentation.h"
#include "viewer/ZoomableImageView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace mirvak {

ImageViewerView::ImageViewerView(ImageDocument *document, ViewerWindowPresentation *presentation,
                                 AppPreferences *preferences, ImageViewportController *viewportController,
                                 OpenDroppedFile openDroppedFile, QWidget *parent)
    : QWidget(parent), m_document(document), m_presentation(presentation), m_preferences(preferences),
      m_viewportController(viewportController), m_openDroppedFile(std::move(openDroppedFile))
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AppPalette::slate());
    palette.setColor(QPalette::WindowText, AppPalette::paper());
    setPalette(palette);
    setAutoFillBackground(true);
    setAcceptDrops(true);

    m_imageView = new ZoomableImageView(this);
    if (m_preferences) {
        m_imageView->setZoomStepPercent(m_preferences->zoomStepPercent());
        connect(m_preferences, &AppPreferences::zoomStepPercentChanged, m_imageView,
                &ZoomableImageView::setZoomStepPercent);
    }

    // The loading and error states: a title and a detail line in the middle of the stage.
    m_messagePage = new QWidget(this);
    m_messageTitle = new QLabel(m_messagePage);
    m_messageDetail = new QLabel(m_messagePage);
    for (QLabel *label : {m_messageTitle, m_messageDetail}) {
        label->setTextFormat(Qt::PlainText); // the detail is an error text from outside
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
    QFont titleFont = m_messageTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    m_messageTitle->setFont(titleFont);
    auto *messageLayout = new QVBoxLayout(m_messagePage);
    messageLayout->addStretch();
    messageLayout->addWidget(m_messageTitle);
    messageLayout->addWidget(m_messageDetail);
    messageLayout->addStretch();

    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_imageView);
    m_stack->addWidget(m_messagePage);

    if (m_document) {
        connect(m_document, &ImageDocument::imageChanged, this, &ImageViewerView::scheduleRefresh);
        connect(m_document, &ImageDocument::referenceChanged, this, &ImageViewerView::scheduleRefresh);
        connect(m_document, &ImageDocument::errorMessageChanged, this, &ImageViewerView::scheduleRefresh);
        connect(m_document, &ImageDocument::isShowingLoadingIndicatorChanged, this,
                &ImageViewerView::scheduleRefresh);
        connect(m_document, &ImageDocument::hasDecodeErrorChanged, this, &ImageViewerView::scheduleRefresh);
    }
    refresh();
}

ImageViewerView::~ImageViewerView()
{
    if (m_viewportController)
        m_viewportController->detach(m_imageView);
}

QString ImageViewerView::messageTitle() const
{
    return m_messageTitle->text();
}

QString ImageViewerView::messageDetail() const
{
    return m_messageDetail->text();
}

void ImageViewerView::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_refreshScheduled)
                refresh();
        },
        Qt::QueuedConnection);
}

void ImageViewerView::refresh()
{
    m_refreshScheduled = false;
    // The document's image comes with its levels built; the image view only paints them.
    const DecodedImage image = m_document ? m_document->decodedImage() : DecodedImage();
    // The image view is updated only when what it is given changes (like any view, it is not
    // touched again for nothing): at the start, and for each new image, also while a message
    // covers it. The update hands over the viewport controller's waiting zoom, if any.
    if (!m_hasUpdatedImageView || !image.isSameAs(m_imageView->decodedImage())) {
        m_hasUpdatedImageView = true;
        m_imageView->updateContent(image, m_viewportController);
    }
    m_imageView->setAccessibleName(m_document ? m_document->displayName() : QString());

    if (m_document && m_document->isShowingLoadingIndicator()) {
        // The previous image is not drawn while the indicator is on.
        m_stage = Stage::loading;
        showMessage(localized("正在載入相片⋯"), QString());
    } else if (!image.isNull()) {
        m_stage = Stage::image;
        m_stack->setCurrentWidget(m_imageView);
    } else if (m_document && m_document->hasDecodeError()) {
        m_stage = Stage::decodeError;
        showMessage(localized("無法開啟相片"), m_document->errorMessage());
    } else {
        m_stage = Stage::empty;
        m_stack->setCurrentWidget(m_imageView);
    }
}

void ImageViewerView::showMessage(const QString &title, const QString &detail)
{
    m_messageTitle->setText(title);
    m_messageDetail->setText(detail);
    m_messageDetail->setVisible(!detail.isEmpty());
    m_stack->setCurrentWidget(m_messagePage);
}

bool ImageViewerView::handleDrop(const QList<QUrl> &urls)
{
    // Only local files and folders can be opened; the first of them is, the rest are ignored.
    const auto first =
        std::find_if(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); });
    if (first == urls.cend() || !m_openDroppedFile)
        return false;
    return m_openDroppedFile(*first);
}

void ImageViewerView::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); }))
        event->acceptProposedAction();
}

void ImageViewerView::dropEvent(QDropEvent *event)
{
    if (handleDrop(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace mirvak
