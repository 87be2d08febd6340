#pragma once
// The panel beside the image: two tabs, the shooting equipment ("拍攝器材") and the colour recipe
// ("色彩配方", shown first), over a scrolling area whose content follows, first rule first:
//   1. the document is loading             "正在讀取相片⋯" with a busy indicator
//   2. the document failed to decode       "無法開啟相片"
//   3. a read for the document's URL       the tab's details (see below)
//   4. the document has no image           the prompt to open an OM SYSTEM／Olympus JPEG
//   5. the image is a camera item          "此版本支援本機相片配方讀取。"
//   6. otherwise                           "正在讀取配方⋯" with a busy indicator
// Recipe tab details: the match card, the colour, tone and basics cards on the card surface and
// the footnote; or "無法讀取配方資料" with the reader's own message, shown verbatim. Equipment tab
// details: a PhotoEquipmentView for the record and the file, a new one whenever the content is
// rebuilt (each photo, each tab switch), so its own state starts afresh; or
// "相片未提供拍攝器材資料。" when the file gave no record.
//
// The details come from the window's one read of the shown photo (PhotoFacts), which the window
// hands in through showFacts(); the panel reads no file itself. Each change of the document's file
// URL clears the previous details at once; facts are applied only while the document shows their
// URL, so a late answer for another photo is dropped. A reopen of the same file keeps the URL and
// so keeps its details. Facts of the same photo handed in again (read after a position was written
// into it) update the equipment tab's location card in place.
//
// While the panel is hidden (its column is closed) it builds nothing: no cards, no equipment view.
// It keeps the latest facts and catches up when it is shown again.
//
// View state: the tab and the hue chart style (wheel or wave) survive photo changes; a new panel
// starts on the recipe tab with the wheel. The scroll area returns to the top on every tab switch.
// The panel draws in its own light colours (paper, text in AppPalette::panel) whatever the desktop
// theme. It reads the document and never writes to it or to any file.
//
// GUI thread only. The document, catalogues and pool belong to the caller and must outlive the
// panel; a document that goes away leaves the panel showing rule 4.

#include "images/ImageDocument.h"
#include "metadata/PhotoEquipment.h"
#include "metadata/PhotoFacts.h"
#include "recipe/RecipeReadResult.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace mirvak {

class EquipmentBlueprints;
class InspectorTabButton;
class PhotoLocationSheets;
class PublicRecipeCatalog;
class RecipeColorCard;

class RecipeInspector : public QWidget
{
    Q_OBJECT
public:
    // In the order of the tab buttons.
    enum class Tab { equipment, recipe };

    // Which rule of the content precedence is shown.
    enum class Content { readingPhoto, decodeError, details, noImage, cameraImage, readingDetails };

    // What the panel uses, made once by the program and shared by every window.
    // Set its members by name (services.readPool = ...): members may be added.
    struct Services {
        PublicRecipeCatalog *recipeCatalog = nullptr; // for the match card
        // For the equipment view; without both, the equipment tab shows a record as nothing.
        EquipmentBlueprints *equipmentCatalogue = nullptr;
        PhotoLocationSheets *locationSheets = nullptr;
    };

    RecipeInspector(ImageDocument *document, Services services, QWidget *parent = nullptr);
    ~RecipeInspector() override;

    // The facts of a photo, read by the window; dropped unless the document shows their URL.
    void showFacts(const PhotoFacts &facts);

    // Closing the column hides the panel: building stops until it is shown again.
    void setVisible(bool visible) override;

    // The tab's label, which is also its translation key.
    static const char *tabKey(Tab tab);

    Tab selectedTab() const { return m_selectedTab; }
    // Switches to the tab and shows its content from the top; the shown tab stays as it is.
    void selectTab(Tab tab);

    bool wave() const { return m_wave; }
    Content content() const { return m_content; }

    // The last accepted facts and the URL they belong to; nothing while they are awaited.
    const std::optional<RecipeReadResult> &result() const { return m_result; }
    const std::optional<PhotoEquipment> &equipment() const { return m_equipment; }
    const std::optional<QUrl> &equipmentUrl() const { return m_equipmentUrl; }

    // Parts, for the window content and tests.
    InspectorTabButton *tabButton(Tab tab) const;
    QScrollArea *scrollArea() const { return m_scrollArea; }
    // The widget shown in the scroll area, replaced whenever what it shows changes.
    QWidget *tabContent() const { return m_tabContent; }

signals:
    // The details changed: facts were applied (result, equipment and URL together), or a new photo
    // cleared them.
    void detailsChanged();
    // The shown content was rebuilt.
    void tabContentChanged();

private:
    // What decides the scroll area's content; a change rebuilds it.
    struct ContentKey {
        Tab tab = Tab::recipe;
        Content content = Content::noImage;
        quint64 detailsGeneration = 0;
        friend bool operator==(const ContentKey &, const ContentKey &) = default;
    };

    QWidget *buildTabHeader();
    QWidget *buildTabContent(Content content);
    QWidget *buildRecipeDetails();
    QWidget *buildEquipmentDetails() const;
    // A new equipment view for the record of the photo at `url`.
    QWidget *buildEquipmentView(const PhotoEquipment &equipment, const QUrl &url) const;
    Content currentContent() const;

    void documentUrlMayHaveChanged();
    void clearDetails();
    void updateContent(bool force = false);

    QPointer<ImageDocument> m_document;
    Services m_services;

    std::optional<RecipeReadResult> m_result;
    bool m_wave = false;
    std::optional<PhotoEquipment> m_equipment;
    std::optional<QUrl> m_equipmentUrl;
    bool m_isLocalJPEG = false;
    std::optional<GeoCoordinate> m_location;
    Tab m_selectedTab = Tab::recipe;

    std::optional<QUrl> m_shownUrl; // the document's file URL the details are for
    quint64 m_detailsGeneration = 0;
    bool m_hidden = false; // hidden by setVisible(false): nothing is built

    Content m_content = Content::noImage;
    std::optional<ContentKey> m_shownKey;
    InspectorTabButton *m_equipmentButton = nullptr;
    InspectorTabButton *m_recipeButton = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QVBoxLayout *m_stack = nullptr;
    QWidget *m_tabContent = nullptr;
};

} // namespace mirvak
