/*
 * Stacks the photo view, its brand block and caption, the messages and the welcome screen, and
 * shows those that fit the document's state. refresh() reads the document, derives the state and
 * switches visibility; several pieces are built when first needed, so their pointers are checked
 * before use. updateCaption() fills in the texts and ends in layoutContent(), which places the
 * pieces and ends in updateBubble(). The title bubble fades in steps timed by the clock, and a
 * drop is passed to the drop handler.
 */
#include "viewer/ImageStage.h"

#include "images/AppPreferences.h"
#include "images/ImageDocument.h"
#include "platform/Localization.h"
#include "resources/BundledResources.h"
#include "ui/AppPalette.h"
#include "ui/PlainTextLabel.h"
#include "ui/SvgPictures.h"
#include "ui/SymbolIcon.h"
#include "ui/TabularDigits.h"
#include "ui/WidgetPicture.h"
#include "viewer/BusyIndicator.h"
#include "viewer/ImageViewportController.h"
#include "viewer/ListingPosition.h"
#include "viewer/TinvaBokehBackground.h"
#include "viewer/TinvaWelcomeView.h"
#include "viewer/ViewerWindowPresentation.h"
#include "viewer/ZoomableImageView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace mirvak {
namespace {

bool hasLocalFile(const QList<QUrl> &urls)
{
    // One local file among the URLs is enough, and an empty list has none. The drop handler later
    // gets the whole list, other URLs included.
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); });
}

// The brand logo at 42 x 42 above the product's name in the display font.
class BrandBlock : public QWidget
{
public:
    explicit BrandBlock(QWidget *parent) : QWidget(parent)
    {
        // Clicks and drags over the block go to what lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(QStringLiteral("MIRVAK.qx"));
        m_font = BundledResources::displayFont(font());
        m_font.setPixelSize(21);
        m_name = localized("MIRVAK.qx");
        const QFontMetrics metrics(m_font);
        // 42 for the logo, 8 of gap and one line of text. paintBlock() counts on this when it
        // starts the name at 50.
        setFixedSize(std::max(42, metrics.horizontalAdvance(m_name) + 2), 42 + 8 + metrics.height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Drawn once per size and pixel ratio; a paint of the backdrop beneath blits it again.
        const QPixmap &picture = m_picture.of(*this, [this](QPainter &painter) { paintBlock(painter); });
        QPainter painter(this);
        painter.drawPixmap(0, 0, picture);
    }

private:
    void paintBlock(QPainter &painter) const
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const QString logo = BundledResources::brandLogoPath();
        QSizeF size = SvgPictures::defaultSize(logo);
        // A logo without a usable size is left out and the name still drawn. One of 84 x 42 scales
        // to 42 x 21 and is drawn 10.5 down, centred in its square.
        if (!size.isEmpty()) {
            size.scale(42, 42, Qt::KeepAspectRatio);
            SvgPictures::render(
                logo, painter,
                QRectF((width() - size.width()) / 2, (42 - size.height()) / 2, size.width(), size.height()));
        }
        painter.setFont(m_font);
        painter.setPen(QColor::fromRgbF(1, 1, 1, 0.9f));
        painter.drawText(QRect(0, 50, width(), height() - 50), Qt::AlignHCenter | Qt::AlignTop, m_name);
    }

    QFont m_font;
    QString m_name;
    WidgetPicture m_picture;
};

// The 2-wide accent outline drawn while files are dragged over the stage.
class DropOutline : public QWidget
{
public:
    explicit DropOutline(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppPalette::mist(), 2));
        painter.setBrush(Qt::NoBrush);
        // Inset by 1, so the 2-wide stroke lies inside the stage.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
    }
};

} // namespace

ImageStage::ImageStage(ImageDocument *document, ViewerWindowPresentation *presentation,
                       AppPreferences *preferences, ImageViewportController *viewportController,
                       ZoomableImageView *imageView, Clock &clock, DesktopAccessibility *accessibility,
                       QWidget *parent)
    : QWidget(parent), m_document(document), m_presentation(presentation), m_preferences(preferences),
      m_viewportController(viewportController), m_clock(clock), m_accessibility(accessibility),
      m_imageView(imageView)
{
    setAcceptDrops(true);
    m_backdrop = new TinvaBokehBackground(clock, accessibility, this);
    // The stage becomes the view's Qt parent and so its owner. Changing the parent also hides a
    // widget; refresh() shows it again once there is an image.
    m_imageView->setParent(this);
    // The stage's backdrop shows around the image (and through an image with an alpha channel);
    // where an opaque image covers it, its frames leave the image alone.
    m_imageView->setBackgroundColor(Qt::transparent);
    // The opaque rectangle is in the image view's coordinates and the backdrop fills the stage,
    // hence the shift: a rectangle at (10, 20) in a view placed at (200, 30) covers the backdrop
    // from (210, 50).
    m_backdrop->setCoveredRegion([this] {
        if (!m_imageView->isVisibleTo(this))
            return QRegion();
        return QRegion(m_imageView->opaqueImageRect().translated(m_imageView->pos()));
    });
    m_outline = new DropOutline(this);
    m_outline->hide();

    m_bubble = plainTextLabel(QString(), 12, QColor::fromRgbF(1, 1, 1, 0.92f), QFont::Normal, this);
    m_bubble->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bubble->setFixedHeight(kBubbleHeight);
    m_bubble->setContentsMargins(10, 0, 10, 0);
    m_bubble->setAutoFillBackground(false);
    m_bubble->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 8px;").arg(AppPalette::slate().name()));
    // The effect acts on the label as a whole, so background and text fade together. The label
    // takes ownership of it.
    m_bubbleOpacity = new QGraphicsOpacityEffect(m_bubble);
    m_bubbleOpacity->setOpacity(kBubbleOpacity);
    m_bubble->setGraphicsEffect(m_bubbleOpacity);
    m_bubble->hide();

    if (m_presentation) {
        connect(m_presentation, &ViewerWindowPresentation::titleChanged, this, &ImageStage::updateBubble);
        connect(m_presentation, &ViewerWindowPresentation::isTitleBubbleVisibleChanged, this,
                &ImageStage::updateBubble);
        // A changed listing can put the shown image at another position, which changes the
        // caption's frame number.
        connect(m_presentation, &ViewerWindowPresentation::entriesChanged, this, &ImageStage::updateCaption);
    }
    if (m_preferences)
        connect(m_preferences, &AppPreferences::hideTitleBarChanged, this, &ImageStage::updateBubble);
}

ImageStage::~ImageStage() = default;

void ImageStage::buildWelcome()
{
    m_welcome = new TinvaWelcomeView(m_clock, m_accessibility, this);
    // Just over the image view (which lies over the backdrop), under everything else.
    m_welcome->stackUnder(m_imageView);
    // A new child starts on top of its siblings. The call above brings it down to just below the
    // image view, and this one puts the view just below it, so the pair keeps its place in the
    // stack with the welcome screen uppermost.
    m_imageView->stackUnder(m_welcome);
    // welcome() may build the screen in a state that does not show it, so its visibility follows
    // the state from the start.
    m_welcome->setVisible(m_state == State::welcome);
    m_welcome->setGeometry(rect());
    connect(m_welcome, &TinvaWelcomeView::openRequested, this, &ImageStage::openRequested);
}

TinvaWelcomeView *ImageStage::welcome()
{
    if (!m_welcome)
        buildWelcome();
    return m_welcome;
}

ImageStage::State ImageStage::documentState() const
{
    // The order of these tests settles which fact wins when several hold. The loading indicator
    // goes before an image still held, and an image before a decode error, so the error shows when
    // there is no picture. Without a document the answer is the welcome screen.
    if (m_document && m_document->isShowingLoadingIndicator())
        return State::loading;
    if (m_document && !m_document->decodedImage().isNull())
        return State::image;
    if (m_document && m_document->hasDecodeError())
        return State::decodeError;
    // A new window opening its photo shows no welcome screen for the moment before the photo is
    // there (a flash of it, and its building and painting delayed the photo's first frame). A
    // welcome screen already shown stays until the photo comes.
    if (m_document && m_document->isLoading() && !m_welcome)
        return State::opening;
    return State::welcome;
}

void ImageStage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The welcome screen is made when first seen (refresh() makes it for a stage already visible).
    if (documentState() == State::welcome && !m_welcome)
        buildWelcome();
}

QWidget *ImageStage::brandBlock()
{
    // Builds the block and caption even when no image has come yet, hidden in that case, so the
    // pointer returned is not null. The four accessors that follow do the same.
    ensureImageChrome();
    return m_brand;
}

QWidget *ImageStage::caption()
{
    ensureImageChrome();
    return m_caption;
}

QLabel *ImageStage::frameNumberLabel()
{
    ensureImageChrome();
    return m_frameNumber;
}

QLabel *ImageStage::nameLabel()
{
    ensureImageChrome();
    return m_name;
}

QLabel *ImageStage::dateLabel()
{
    ensureImageChrome();
    return m_date;
}

void ImageStage::ensureImageChrome()
{
    // The brand block and the caption with its labels are made together, so this one pointer
    // stands for them all.
    if (m_brand)
        return;
    const bool showsImage = m_state == State::image;
    m_brand = new BrandBlock(this);
    m_brand->setVisible(showsImage);
    m_caption = new QWidget(this);
    auto *lines = new QVBoxLayout(m_caption);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(7);
    m_frameNumber = plainTextLabel(QString(), 48, QColor::fromRgbF(1, 1, 1, 0.72f), QFont::Thin, m_caption);
    m_name = plainTextLabel(QString(), 13, QColor::fromRgbF(1, 1, 1, 0.92f), QFont::Normal, m_caption);
    m_date = plainTextLabel(QString(), 12, QColor::fromRgbF(1, 1, 1, 0.55f), QFont::Normal, m_caption);
    m_frameNumber->setFont(TabularDigits::font(m_frameNumber->font()));
    m_date->setFont(TabularDigits::font(m_date->font()));
    lines->addWidget(m_frameNumber);
    lines->addWidget(m_name);
    lines->addWidget(m_date);
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption->setVisible(showsImage);
    // Over what lies under them (the welcome screen), under the drop outline and the bubble.
    for (QWidget *chrome : {m_brand, m_caption})
        chrome->stackUnder(m_outline);
    // The new labels are empty. With the caption in place this call fills them from the document,
    // listing and date, then positions them.
    updateCaption();
}

void ImageStage::ensureMessages()
{
    if (m_message)
        return;
    m_message = new QWidget(this);
    auto *layout = new QVBoxLayout(m_message);
    layout->setSpacing(10);
    // This stretch and the equal one at the end hold the group in the vertical middle. Hidden
    // widgets take no room in the layout, so whichever symbol is shown stands directly above the
    // title.
    layout->addStretch(1);
    m_busy = new BusyIndicator(m_clock, m_accessibility, m_message);
    layout->addWidget(m_busy, 0, Qt::AlignHCenter);
    m_warningIcon = new QLabel(m_message);
    m_warningIcon->setPixmap(SymbolIcon::pixmap(QStringLiteral("exclamationmark.triangle"),
                                                QColor::fromRgbF(1, 1, 1, 0.55f), 36, devicePixelRatioF()));
    layout->addWidget(m_warningIcon, 0, Qt::AlignHCenter);
    m_messageTitle =
        plainTextLabel(QString(), 17, QColor::fromRgbF(1, 1, 1, 0.92f), QFont::DemiBold, m_message);
    m_messageDetail =
        plainTextLabel(QString(), 13, QColor::fromRgbF(1, 1, 1, 0.55f), QFont::Normal, m_message);
    for (QLabel *label : {m_messageTitle, m_messageDetail}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    layout->addStretch(1);
    m_message->hide();
    // Stacked directly under the outline, which puts the messages over a brand block and caption
    // built earlier.
    m_message->stackUnder(m_outline);
    m_message->setGeometry(rect());
}

QString ImageStage::messageTitle() const
{
    // Empty until a message has been built. Afterwards it keeps the last text, even while the
    // message is hidden.
    return m_messageTitle ? m_messageTitle->text() : QString();
}

QString ImageStage::messageDetail() const
{
    return m_messageDetail ? m_messageDetail->text() : QString();
}

void ImageStage::refresh()
{
    // The document's image comes in its paint format; the image view paints it from its levels.
    const DecodedImage image = m_document ? m_document->decodedImage() : DecodedImage();
    // The image view is updated only when what it is given changes: at the start, and for each new
    // image, also while a message covers it. The update hands over the viewport controller's
    // waiting zoom, if any.
    if (!m_hasUpdatedImageView || !image.isSameAs(m_imageView->decodedImage())) {
        // The flag makes the first call go through even when neither side has an image and the two
        // compare as the same; otherwise the view would not be given its controller then.
        m_hasUpdatedImageView = true;
        m_imageView->updateContent(image, m_viewportController);
    }
    m_imageView->setAccessibleName(m_document ? m_document->displayName() : QString());

    // Must be set before the pieces below are built: ensureImageChrome() and buildWelcome() take
    // their first visibility from it.
    m_state = documentState();
    if (m_state == State::loading)
        showMessage(localized("正在載入相片⋯"), QString(), true, false);
    else if (m_state == State::decodeError)
        showMessage(localized("無法開啟相片"), m_document->errorMessage(), false, true);
    const bool showsImage = m_state == State::image;
    m_imageView->setVisible(showsImage);
    if (showsImage)
        ensureImageChrome();
    // Once built, the block and caption stay for later images and are merely hidden in the other
    // states.
    if (m_brand) {
        m_brand->setVisible(showsImage);
        m_caption->setVisible(showsImage);
    }
    // showMessage() above has built the message by now if this state needs it, so the first one
    // appears here as well.
    if (m_message)
        m_message->setVisible(m_state == State::loading || m_state == State::decodeError);
    // The welcome screen is made when it is to be seen: not while the window is still being built.
    if (m_state == State::welcome && !m_welcome && isVisible())
        buildWelcome();
    if (m_welcome)
        m_welcome->setVisible(m_state == State::welcome);
    // The welcome screen draws its own backdrop.
    m_backdrop->setVisible(m_state != State::welcome);
    // Comes after the building, so the layout it ends in takes in pieces made in this call.
    updateCaption();
    // Pieces built above may lie over these two. Raising the outline first and the bubble second
    // leaves the bubble topmost.
    m_outline->raise();
    m_bubble->raise();
}

void ImageStage::showMessage(const QString &title, const QString &detail, bool busy, bool warning)
{
    // Sets the contents and leaves the message widget itself hidden or shown as it was; refresh()
    // decides that next.
    ensureMessages();
    m_busy->setVisible(busy);
    m_warningIcon->setVisible(warning);
    m_messageTitle->setText(title);
    m_messageDetail->setText(detail);
    // An empty detail is hidden, so that it leaves no blank line under the title.
    m_messageDetail->setVisible(!detail.isEmpty());
}

void ImageStage::setCaptionDate(const std::optional<CaptionDate> &date)
{
    // An unchanged date, or none both times, saves setting the texts and laying out the stage
    // again.
    if (m_captionDate == date)
        return;
    m_captionDate = date;
    updateCaption();
}

// Also lays the stage out again, with or without a caption.
void ImageStage::updateCaption()
{
    if (!m_caption) {
        layoutContent();
        return;
    }
    const std::optional<ImageReference> reference =
        m_document ? m_document->reference() : std::optional<ImageReference>();
    const QList<ImageEntry> entries = m_presentation ? m_presentation->entries() : QList<ImageEntry>();
    // With no position found the number is hidden as well as cleared, so the caption's height
    // leaves no room for it.
    if (const std::optional<qsizetype> position = ListingPosition::find(entries, reference)) {
        m_frameNumber->setText(ListingPosition::frameNumber(*position));
        m_frameNumber->show();
    } else {
        m_frameNumber->clear();
        m_frameNumber->hide();
    }
    // The label itself holds a name shortened to the present width. layoutContent() shortens it
    // afresh from this full one, so a wider stage brings the lost letters back.
    m_name->setProperty("fullText", m_document ? m_document->displayName() : QString());
    if (m_captionDate) {
        m_date->setText(m_captionDate->displayText());
        m_date->setAccessibleName(m_captionDate->accessibleText());
        m_date->show();
    } else {
        m_date->clear();
        m_date->hide();
    }
    // Comes last, because the caption's height depends on which lines are shown.
    layoutContent();
}

void ImageStage::setDropTargeted(bool targeted)
{
    if (m_isDropTargeted == targeted)
        return;
    m_isDropTargeted = targeted;
    m_outline->setVisible(targeted);
}

void ImageStage::layoutContent()
{
    const int w = width();
    const int h = height();
    m_backdrop->setGeometry(rect());
    if (m_welcome)
        m_welcome->setGeometry(rect());
    if (m_message)
        m_message->setGeometry(rect());
    m_outline->setGeometry(rect());
    // Without an image yet there is no brand block or caption: the hidden image view is laid out
    // again when they come.
    const QSize brand = m_brand ? m_brand->size() : QSize(0, 0);
    const int p = kViewportPadding;
    // Wide stages put the brand block and caption in a column to the left of the image; narrow
    // ones stack brand block, image and caption from top to bottom.
    if (isWide(w)) {
        const int captionWidth = kCaptionColumnWidth - p;
        if (m_caption) {
            m_name->setText(
                QFontMetrics(m_name->font())
                    .elidedText(m_name->property("fullText").toString(), Qt::ElideMiddle, captionWidth));
            // Measured after the name is set, since the caption hangs from the bottom edge and its
            // top follows from its height.
            const int captionHeight = m_caption->sizeHint().height();
            m_brand->move(p, 24);
            m_caption->setGeometry(p, h - 24 - captionHeight, captionWidth, captionHeight);
        }
        // The column, a padding on both sides and the trailing spacer come off the width. The
        // floor of 0 keeps a very small stage from giving negative sizes.
        m_imageView->setGeometry(kCaptionColumnWidth + p, p,
                                 std::max(0, w - kCaptionColumnWidth - 2 * p - kTrailingSpacer),
                                 std::max(0, h - 2 * p));
    } else {
        // The caption runs to the right edge, while the name is shortened by a further padding.
        // Were the padding 10 and the stage 300 wide, the caption would get 290 and the name at
        // most 280.
        const int captionWidth = std::max(0, w - p);
        int captionHeight = 0;
        if (m_caption) {
            m_name->setText(QFontMetrics(m_name->font())
                                .elidedText(m_name->property("fullText").toString(), Qt::ElideMiddle,
                                            captionWidth - p));
            captionHeight = m_caption->sizeHint().height();
            m_brand->move(p, p);
            m_caption->setGeometry(p, h - p - captionHeight, captionWidth, captionHeight);
        }
        const int top = p + brand.height() + p;
        // The image takes the height left between brand block and caption, a padding away from
        // both. Were the padding 10, the block 78, the caption 100 and the stage 500 high, it
        // would start at 98 and be 282 high, ending 10 above the caption.
        m_imageView->setGeometry(p, top, std::max(0, w - 2 * p),
                                 std::max(0, h - top - p - captionHeight - p));
    }
    // The room for the title depends on the stage's width, so the bubble is measured again after a
    // layout.
    updateBubble();
}

double ImageStage::titleBubbleOpacity() const
{
    // A hidden bubble keeps its full opacity value for the next time, so visibility is asked
    // first.
    return m_bubble->isVisible() ? m_bubbleOpacity->opacity() : 0.0;
}

void ImageStage::updateBubble()
{
    // The bubble stands in for a hidden title bar: both the preference and the presentation must
    // ask for it, and if either object is absent it is not wanted.
    const bool wanted = m_preferences && m_preferences->hideTitleBar() && m_presentation &&
                        m_presentation->isTitleBubbleVisible();
    // The text is measured only for a bubble that shows (or fades out): it is told again when it
    // is next wanted.
    if (m_presentation && (wanted || m_bubble->isVisible())) {
        const QString title = m_presentation->title();
        const int available = std::max(0, width() - kBubbleLeading - kBubbleTrailing);
        const QFontMetrics metrics(m_bubble->font());
        // The 20 is the label's margin of 10 on both sides. A title measuring 100 gets 102 for its
        // text and a bubble 122 wide; with 90 available the text is cut to 70 and the bubble fills
        // the 90.
        const int textWidth = std::min(metrics.horizontalAdvance(title) + 2, std::max(0, available - 20));
        m_bubble->setText(metrics.elidedText(title, Qt::ElideRight, textWidth));
        m_bubble->setGeometry(kBubbleLeading, kBubbleTop, std::min(available, textWidth + 20), kBubbleHeight);
    }
    // A wanted bubble drops the fade timer and returns to full strength, even halfway through a
    // fade. A fade starts on the change from wanted to unwanted, which m_bubbleWanted remembers,
    // so a resize during the fade does not start it over. While the timer is pending an unwanted
    // bubble is left to it; with no fade running it is hidden at once.
    if (wanted) {
        // Inserted at once at its full 50 %.
        m_fadeTimer.reset();
        m_bubbleOpacity->setOpacity(kBubbleOpacity);
        m_bubble->show();
        m_bubble->raise();
    } else if (m_bubbleWanted && m_bubble->isVisible()) {
        // Removed with a fade.
        m_fadeStart = m_clock.now();
        fadeStep();
    } else if (!m_fadeTimer) {
        m_bubble->hide();
    }
    // Stored last, because the test above compares the new answer with the previous one.
    m_bubbleWanted = wanted;
}

void ImageStage::fadeStep()
{
    // Cleared first, so that after the last step updateBubble() sees no fade running.
    m_fadeTimer.reset();
    // Progress comes from the time passed, not from the number of steps, so late timers do not
    // lengthen the fade.
    const double elapsed = std::chrono::duration<double>(m_clock.now() - m_fadeStart).count();
    const double fraction = std::min(1.0, elapsed / kBubbleFadeSeconds);
    // Ease-out: quick at first, slow at the end.
    const double eased = 1 - (1 - fraction) * (1 - fraction);
    // Halfway through the time the fraction is 0.5 and the eased value 0.75, which leaves a
    // quarter of the full opacity.
    m_bubbleOpacity->setOpacity(kBubbleOpacity * (1 - eased));
    if (fraction >= 1) {
        m_bubble->hide();
        // Set back once hidden, so the next showing starts from full strength.
        m_bubbleOpacity->setOpacity(kBubbleOpacity);
        return;
    }
    // A step orders its successor, and the handle kept here tells updateBubble() that a fade is
    // under way.
    m_fadeTimer = m_clock.startTimer(std::chrono::milliseconds(16), [this] { fadeStep(); });
}

void ImageStage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The lowest layer, seen where no child widget paints over it.
    painter.fillRect(rect(), AppPalette::ink());
}

void ImageStage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void ImageStage::dragEnterEvent(QDragEnterEvent *event)
{
    // Returning without accepting turns the drag away: the outline stays hidden and Qt delivers no
    // drop for it.
    if (!hasLocalFile(event->mimeData()->urls()))
        return;
    event->acceptProposedAction();
    setDropTargeted(true);
}

void ImageStage::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    setDropTargeted(false);
}

void ImageStage::dropEvent(QDropEvent *event)
{
    // A drop arrives in place of a leave event, so the outline has to be hidden here too.
    setDropTargeted(false);
    // Without a handler, or when it returns false, the event is ignored and the drag's source
    // learns that nothing was taken.
    if (m_dropHandler && m_dropHandler(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace mirvak
