#pragma once
// The match card, first item of the recipe tab: compares the photo's recipe with the public recipe
// catalogue and shows the entry whose settings fingerprint equals the photo's (title, author and
// revision, a white-balance note, a link to its page, and a menu when several entries match). It
// also says why nothing can be shown, carries the catalogue's failure text, explains the matching
// method in a collapsible note and offers a button that downloads the catalogue again.
//
// The card keeps one piece of state of its own, the user's pick among several matches (by match
// identity; a pick that is no longer among the matches falls back to the first match and is kept).
// Everything else is derived from the settings and the catalogue's published state each time the
// catalogue announces a change: the content between header and footer is rebuilt then; the header,
// the footer (with its note's open state) and the card's selection stay.
//
// The first time in a launch that any card is shown, it starts the catalogue's download. That
// download belongs to the catalogue, not to the card: stepping to the next photo (which replaces
// the card) must not abort the launch's only automatic download and leave a failure text the user
// did nothing to cause.
//
// Downloaded texts (titles, author names, the catalogue's error text) are shown as plain text; menu
// items double "&" so that no mnemonic eats a letter. The page link opens only http and https
// addresses, in the desktop's browser. Colours are fixed (white on slate), sizes in logical pixels.
//
// GUI thread only. The catalogue must outlive the card.

#include "recipe/ColorRecipeSettings.h"
#include "recipe/PublicRecipe.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

#include "inspector/RoundedPanel.h"

class QLabel;
class QMenu;
class QVBoxLayout;

namespace mirvak {

class CardButton;
class DisclosureGroup;
class PublicRecipeCatalog;

class RecipeMatchView : public RoundedPanel
{
    Q_OBJECT
public:
    // What the card shows between header and footer, in order of precedence.
    enum class Content {
        loading,    // never loaded, a download runs: "正在載入公開配方⋯"
        notLoaded,  // never loaded, nothing runs: "公開配方尚未載入"
        incomplete, // the settings have no fingerprint
        match,      // the match block
        noMatch,    // "未找到相符配方"
    };

    static constexpr int kTitleFontSize = 36;

    RecipeMatchView(const ColorRecipeSettings &settings, PublicRecipeCatalog *catalog,
                    QWidget *parent = nullptr);

    // Derived from the settings and the catalogue's current list.
    std::optional<QString> digest() const;
    QList<PublicRecipe> matches() const;
    // The pick when it is among the matches, else the first match, else nothing.
    std::optional<PublicRecipe> selectedMatch() const;
    const std::optional<QString> &selectedIdentity() const { return m_selectedIdentity; }
    Content content() const;

    // A menu choice: remembers the identity and shows that match.
    void selectIdentity(const QString &identity);
    // The refresh button's action: a new download, owned by the catalogue.
    void refreshCatalogue();
    // The address the page link opens for a match: its page on the catalogue's service, only when
    // that is an http or https address.
    std::optional<QUrl> pageUrl(const PublicRecipe &match) const;

    // Parts, for the inspector and tests. The content widget is replaced on every change; the
    // menu and link exist only while the match block shows them.
    QWidget *contentWidget() const { return m_content; }
    QLabel *errorLabel() const { return m_errorLabel; }
    DisclosureGroup *methodNote() const { return m_methodNote; }
    CardButton *refreshButton() const { return m_refreshButton; }
    CardButton *pageLink() const { return m_pageLink; }
    CardButton *otherMatchesButton() const { return m_otherMatchesButton; }
    QMenu *otherMatchesMenu() const { return m_otherMatchesMenu; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildFooter();
    QWidget *buildContent();
    QWidget *buildMatchBlock(const PublicRecipe &match, const QList<PublicRecipe> &matches);
    QWidget *buildOtherMatchesMenu(const PublicRecipe &shown, const QList<PublicRecipe> &matches);
    // Rebuilds the content and updates the error caption and the refresh button.
    void refresh();
    void loadCatalogueOnce();
    void openPage();

    ColorRecipeSettings m_settings;
    QPointer<PublicRecipeCatalog> m_catalog;
    std::optional<QString> m_selectedIdentity;
    std::optional<QUrl> m_shownPageUrl;

    QVBoxLayout *m_stack = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_errorLabel = nullptr;
    DisclosureGroup *m_methodNote = nullptr;
    CardButton *m_refreshButton = nullptr;
    CardButton *m_pageLink = nullptr;
    CardButton *m_otherMatchesButton = nullptr;
    QMenu *m_otherMatchesMenu = nullptr;
};

} // namespace mirvak
