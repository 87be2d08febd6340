#pragma once
// The image stage of a viewer window: the single-image side of the content area. It shows, first
// rule first: the loading state while the document's loading indicator is on (so the previous image
// is not drawn meanwhile), the image with the brand block and the caption, the failure of the last
// decode ("無法開啟相片" and the document's error text), or the welcome screen.
//
// From a stage width of 720 (inclusive) the brand and the caption stand in a 150-wide column left of
// the image, the brand at the top and the caption at the bottom, with 24 of air right of the image;
// below 720 the brand is above the image and the caption below it. The caption is the frame number
// ("%03d", the position in the listing found by name), the file name cut in the middle, and the date
// line. The image view is the window's one ZoomableImageView, given at construction and kept for the
// stage's life: layouts only move and resize it, so a manual zoom survives every change of layout.
//
// Over everything: the outline of a drag of files over the stage, and, only while the title bar is
// hidden, the title bubble (the window title at 50 % for a moment after it changes; it appears at
// once and fades out over 0.2 s on the clock).
//
// GUI thread only. The models belong to the window controller and are referred to without owning.

#include "platform/Clock.h"
#include "viewer/CaptionDate.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGraphicsOpacityEffect;
class QLabel;

namespace mirvak {

class AppPreferences;
class BusyIndicator;
class DesktopAccessibility;
class ImageDocument;
class ImageViewportController;
class TinvaBokehBackground;
class TinvaWelcomeView;
class ViewerWindowPresentation;
class ZoomableImageView;

class ImageStage : public QWidget
{
    Q_OBJECT
public:
    // `opening`: a photo is being opened into a stage that has shown nothing yet (a new window),
    // before its loading indicator is due: the backdrop alone.
    enum class State { welcome, opening, loading, image, decodeError };

    static constexpr int kWideThreshold = 720;
    static constexpr int kCaptionColumnWidth = 150;
    static constexpr int kViewportPadding = 20;
    static constexpr int kTrailingSpacer = 24;
    static constexpr int kBubbleLeading = 86;
    static constexpr int kBubbleTrailing = 8;
    static constexpr int kBubbleTop = 4;
    static constexpr int kBubbleHeight = 24;
    static constexpr double kBubbleOpacity = 0.5;
    static constexpr double kBubbleFadeSeconds = 0.2;

    static bool isWide(double stageWidth) { return stageWidth >= kWideThreshold; }

    ImageStage(ImageDocument *document, ViewerWindowPresentation *presentation, AppPreferences *preferences,
               ImageViewportController *viewportController, ZoomableImageView *imageView, Clock &clock,
               DesktopAccessibility *accessibility, QWidget *parent = nullptr);
    ~ImageStage() override;

    State state() const { return m_state; }
    QString messageTitle() const;
    QString messageDetail() const;
    bool isWideLayout() const { return isWide(width()); }

    // Brings the stage up to date with the document and the listing now.
    void refresh();

    const std::optional<CaptionDate> &captionDate() const { return m_captionDate; }
    void setCaptionDate(const std::optional<CaptionDate> &date);

    bool isDropTargeted() const { return m_isDropTargeted; }
    void setDropTargeted(bool targeted);

    ZoomableImageView *imageView() const { return m_imageView; }
    TinvaBokehBackground *backdrop() const { return m_backdrop; }
    // Built when first asked for or first to be seen: a window that has its photo by the time it
    // is shown never builds it.
    TinvaWelcomeView *welcome();
    bool hasWelcome() const { return m_welcome != nullptr; }
    // The brand block and the caption beside an image: built when first asked for or when an image
    // is first to be seen (a welcome screen never builds them).
    bool hasImageChrome() const { return m_brand != nullptr; }
    bool hasMessages() const { return m_message != nullptr; }
    QWidget *brandBlock();
    QWidget *caption();
    QLabel *frameNumberLabel();
    QLabel *nameLabel();
    QLabel *dateLabel();
    QLabel *titleBubble() const { return m_bubble; }
    // The bubble's opacity now (0 when it is not shown).
    double titleBubbleOpacity() const;

    // What a drop on the stage does with its URLs; answers whether the window took them.
    void setDropHandler(std::function<bool(const QList<QUrl> &)> handler)
    {
        m_dropHandler = std::move(handler);
    }

signals:
    // The welcome screen's button.
    void openRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildWelcome();
    // The state the document's image, error and loading indicator call for.
    State documentState() const;
    // The brand block and the caption, and the loading and error message: each built once, when
    // first to be seen (or asked for).
    void ensureImageChrome();
    void ensureMessages();
    void layoutContent();
    void updateCaption();
    void updateBubble();
    void fadeStep();
    void showMessage(const QString &title, const QString &detail, bool busy, bool warning);

    QPointer<ImageDocument> m_document;
    QPointer<ViewerWindowPresentation> m_presentation;
    AppPreferences *m_preferences;
    QPointer<ImageViewportController> m_viewportController;
    Clock &m_clock;
    DesktopAccessibility *m_accessibility = nullptr;
    std::function<bool(const QList<QUrl> &)> m_dropHandler;

    TinvaBokehBackground *m_backdrop;
    ZoomableImageView *m_imageView;
    TinvaWelcomeView *m_welcome = nullptr;
    QWidget *m_brand = nullptr;
    QWidget *m_caption = nullptr;
    QLabel *m_frameNumber = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_date = nullptr;
    QWidget *m_message = nullptr;
    BusyIndicator *m_busy = nullptr;
    QLabel *m_warningIcon = nullptr;
    QLabel *m_messageTitle = nullptr;
    QLabel *m_messageDetail = nullptr;
    QWidget *m_outline = nullptr;
    QLabel *m_bubble = nullptr;
    QGraphicsOpacityEffect *m_bubbleOpacity = nullptr;

    State m_state = State::welcome;
    std::optional<CaptionDate> m_captionDate;
    bool m_isDropTargeted = false;
    bool m_hasUpdatedImageView = false;
    bool m_bubbleWanted = false;
    Clock::Duration m_fadeStart{};
    std::unique_ptr<Clock::Timer> m_fadeTimer;
};

} // namespace mirvak
