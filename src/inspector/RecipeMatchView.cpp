/*
 * Shows which published recipes share the photo's colour and tone settings. The settings are
 * reduced to a digest, the catalogue's index is asked for entries with that digest, and content()
 * sorts the outcome into one of five states. Header, error line and footer are built once, whereas
 * refresh() replaces the part between them on each catalogue signal and each choice from the menu.
 * Nothing found is stored apart from the chosen identity and the page URL on display, so each
 * rebuild starts from the catalogue as it is then.
 */
#include "inspector/RecipeMatchView.h"

#include "inspector/CardButton.h"
#include "inspector/DisclosureGroup.h"
#include "inspector/RecipeCards.h"
#include "platform/Localization.h"
#include "recipe/PublicRecipeCatalog.h"
#include "recipe/SettingsFingerprint.h"
#include "resources/BundledResources.h"
#include "ui/AppPalette.h"
#include "ui/SymbolIcon.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirvak {
namespace {

constexpr int kCalloutSize = 12;
constexpr int kHeadlineSize = 13;

// Opacity runs from 0 to 1 and becomes the alpha value: 0.12, used for the button fills, is about
// 31 of 255. A value outside that range gives an invalid colour.
QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

QLabel *whiteLabel(const QString &text, const QFont &font, double opacity, const char *name)
{
    QLabel *label = RecipeCards::label(text, font, white(opacity));
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

// A downloaded title as a menu item's text: "&" would mark a mnemonic and a tab would start the
// shortcut column, so neither may reach QAction as it stands.
QString menuItemText(QString title)
{
    // "Salt & Pepper" becomes "Salt && Pepper", which the menu draws with a single "&".
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    title.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return title;
}

// QUrl stores the scheme in lower case, so these two comparisons also accept "HTTPS". Any other
// scheme is refused, as openUrl() would pass it to whatever program handles it.
bool isWebUrl(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

// The order matters: refresh() swaps m_content and sets up m_errorLabel and m_refreshButton, and
// the last of these is made in buildFooter(), so it is called only after all parts are in the
// layout. Without a catalogue there are no signals to follow, and the card stays in its notLoaded
// state.
RecipeMatchView::RecipeMatchView(const ColorRecipeSettings &settings, PublicRecipeCatalog *catalog,
                                 QWidget *parent)
    : RoundedPanel(AppPalette::slate(), 12, parent), m_settings(settings), m_catalog(catalog)
{
    setObjectName(QStringLiteral("recipeMatchView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Child widgets inherit these roles unless they set their own, so text on the slate ground is
    // white by default.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    setPalette(palette);

    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(18, 18, 18, 18);
    m_stack->setSpacing(16);
    m_stack->addWidget(buildHeader());
    m_content = new QWidget; // replaced by refresh() below
    m_stack->addWidget(m_content);
    m_errorLabel =
        whiteLabel(QString(), RecipeCards::font(RecipeCards::kCaptionSize), 0.75, "catalogueError");
    m_stack->addWidget(m_errorLabel);
    m_stack->addWidget(buildFooter());

    if (m_catalog) {
        // Each published change redraws what depends on it; nothing is cached between changes.
        auto rebuild = [this] { refresh(); };
        connect(m_catalog, &PublicRecipeCatalog::recipesChanged, this, rebuild);
        connect(m_catalog, &PublicRecipeCatalog::updatedAtChanged, this, rebuild);
        connect(m_catalog, &PublicRecipeCatalog::loadingChanged, this, rebuild);
        connect(m_catalog, &PublicRecipeCatalog::errorChanged, this, rebuild);
    }
    refresh();
}

// An absent digest means that the settings cannot be compared; content() reports that as
// incomplete.
std::optional<QString> RecipeMatchView::digest() const
{
    return fingerprintDigest(m_settings);
}

// Empty without a catalogue or a digest, so a caller cannot tell those cases from a search that
// found nothing. content() therefore tests for both before it looks at the matches.
QList<PublicRecipe> RecipeMatchView::matches() const
{
    const std::optional<QString> photoDigest = digest();
    if (!m_catalog || !photoDigest)
        return {};
    return m_catalog->matchIndex().matches(*photoDigest);
}

// The chosen entry is looked up among the present matches, and the first match stands in if it is
// missing. The choice itself is kept: with C chosen from A, B and C, an update that leaves A and B
// shows A, and a later one that brings C back shows C again.
std::optional<PublicRecipe> RecipeMatchView::selectedMatch() const
{
    const QList<PublicRecipe> found = matches();
    if (m_selectedIdentity) {
        for (const PublicRecipe &match : found) {
            if (match.matchIdentity() == *m_selectedIdentity)
                return match;
        }
    }
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

// The state follows from tests in a fixed order. Loading matters only while the catalogue has no
// update time, so refreshing a filled catalogue leaves the current match on view. The digest is
// tested before the matches, because a missing one also yields no matches and would otherwise read
// as noMatch.
RecipeMatchView::Content RecipeMatchView::content() const
{
    if (!m_catalog || !m_catalog->updatedAt())
        return m_catalog && m_catalog->loading() ? Content::loading : Content::notLoaded;
    if (!digest())
        return Content::incomplete;
    if (selectedMatch())
        return Content::match;
    return Content::noMatch;
}

// The identity is not checked here. One that is not among the matches makes selectedMatch() fall
// back to the first.
void RecipeMatchView::selectIdentity(const QString &identity)
{
    m_selectedIdentity = identity;
    refresh();
}

void RecipeMatchView::refreshCatalogue()
{
    if (m_catalog)
        m_catalog->refresh(); // runs to its end on its own, whatever becomes of this card
}

// Gives nothing without a catalogue, whose base URL the page address is built on, or when the
// entry yields no web address. buildMatchBlock() then leaves out the link button.
std::optional<QUrl> RecipeMatchView::pageUrl(const PublicRecipe &match) const
{
    if (!m_catalog)
        return std::nullopt;
    std::optional<QUrl> url = match.recipePageUrl(m_catalog->serviceBaseUrl());
    if (!url || !isWebUrl(*url))
        return std::nullopt;
    return url;
}

// The download is asked for on showing, not on construction, so a card that is built but never
// shown starts none.
void RecipeMatchView::showEvent(QShowEvent *event)
{
    RoundedPanel::showEvent(event);
    loadCatalogueOnce();
}

void RecipeMatchView::loadCatalogueOnce()
{
    // Not tied to this card: the inspector replaces the card for every photo, and the launch's only
    // automatic download must survive that.
    if (m_catalog)
        m_catalog->refreshOnce();
}

// Opens the address stored when the content was built, which is the one in the button's tooltip,
// rather than working it out again from a catalogue that may have changed.
void RecipeMatchView::openPage()
{
    if (m_shownPageUrl && isWebUrl(*m_shownPageUrl))
        QDesktopServices::openUrl(*m_shownPageUrl);
}

// The new content is built while the old is still in the layout, since the swap needs both.
// buildContent() has by then pointed the members for link, button and menu at the new widgets, so
// none of them refers to the content being discarded.
void RecipeMatchView::refresh()
{
    QWidget *fresh = buildContent();
    m_stack->replaceWidget(m_content, fresh);
    // Detached first (findChildren no longer sees it), deleted later: a menu action of the old
    // content may be what called us.
    m_content->hide();
    m_content->setParent(nullptr);
    m_content->deleteLater();
    m_content = fresh;
    // A layout shows a widget added to a visible parent only on a later turn of the event loop;
    // the new content must be there for the very next paint.
    m_content->show();

    // The error has a line of its own, apart from the content state: after a failed update the
    // match from the earlier catalogue can stay on view with the message below it.
    const std::optional<QString> error = m_catalog ? m_catalog->error() : std::nullopt;
    m_errorLabel->setText(error.value_or(QString()));
    m_errorLabel->setVisible(error.has_value());
    // Disabled without a catalogue and while one is loading, so a press cannot ask for a second
    // download on top of a running one.
    m_refreshButton->setEnabled(m_catalog && !m_catalog->loading());
}

QWidget *RecipeMatchView::buildHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("matchHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);

    auto *brand = new QHBoxLayout;
    brand->setSpacing(7);
    auto *dot = new RoundedPanel(AppPalette::color(0.35, 0.80, 0.88), 3);
    dot->setObjectName(QStringLiteral("brandDot"));
    // 6 by 6 pixels with a corner radius of 3 makes the panel a full circle.
    dot->setFixedSize(6, 6);
    brand->addWidget(dot, 0, Qt::AlignVCenter);
    QFont wordmarkFont = RecipeCards::font(9, QFont::Bold);
    wordmarkFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    QLabel *wordmark = RecipeCards::label(localized("TINVA.QX"), wordmarkFont, Qt::white);
    wordmark->setObjectName(QStringLiteral("brandWordmark"));
    brand->addWidget(wordmark, 0, Qt::AlignVCenter);
    row->addLayout(brand);
    row->addStretch();
    QLabel *title =
        RecipeCards::label(localized("配方比對"), RecipeCards::font(10, QFont::Medium), white(0.68));
    title->setObjectName(QStringLiteral("matchHeaderTitle"));
    row->addWidget(title, 0, Qt::AlignVCenter);
    return header;
}

// Built once and left alone by refresh(), so an opened note stays open while the catalogue changes
// above it.
QWidget *RecipeMatchView::buildFooter()
{
    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("matchFooter"));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    const QFont caption = RecipeCards::font(RecipeCards::kCaptionSize);
    auto *noteContent = new QWidget;
    auto *noteLayout = new QVBoxLayout(noteContent);
    noteLayout->setContentsMargins(0, 8, 0, 0);
    noteLayout->addWidget(
        whiteLabel(localized("按色彩／黑白及影調參數比對，不包含白平衡；相同設定未必代表同一配方來源。"),
                   caption, 0.72, "methodNoteText"));
    m_methodNote = new DisclosureGroup(localized("比對方式"), noteContent, caption);
    m_methodNote->setObjectName(QStringLiteral("methodNote"));
    // White on the slate card, not the light panels' text colour.
    QPalette buttonPalette = m_methodNote->button()->palette();
    buttonPalette.setColor(QPalette::ButtonText, Qt::white);
    buttonPalette.setColor(QPalette::WindowText, Qt::white);
    m_methodNote->button()->setPalette(buttonPalette);
    // Both footer items are aligned to the top, so the refresh button keeps its place when the
    // note unfolds and the row grows.
    row->addWidget(m_methodNote, 1, Qt::AlignTop);

    CardButton::Look look;
    look.fill = white(0.12);
    look.foreground = Qt::white;
    look.font = RecipeCards::font(11, QFont::Medium);
    look.symbol = QStringLiteral("arrow.clockwise");
    look.symbolSize = 13;
    look.fixedSize = QSize(28, 28);
    m_refreshButton = new CardButton(QString(), look);
    m_refreshButton->setObjectName(QStringLiteral("refreshCatalogue"));
    m_refreshButton->setToolTip(localized("更新公開配方目錄"));
    // The button has a symbol but no text, so this name is all that a screen reader can announce.
    m_refreshButton->setAccessibleName(localized("更新公開配方目錄"));
    connect(m_refreshButton, &CardButton::clicked, this, &RecipeMatchView::refreshCatalogue);
    row->addWidget(m_refreshButton, 0, Qt::AlignTop);
    return footer;
}

// The members are emptied first because they point into the content about to be replaced. Only a
// match sets them again; in the other states the link, the menu and the page URL stay empty.
QWidget *RecipeMatchView::buildContent()
{
    m_pageLink = nullptr;
    m_otherMatchesButton = nullptr;
    m_otherMatchesMenu = nullptr;
    m_shownPageUrl.reset();

    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("matchContent"));
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    const QFont callout = RecipeCards::font(kCalloutSize);

    switch (content()) {
    case Content::loading:
        stack->addWidget(whiteLabel(localized("正在載入公開配方⋯"), callout, 1, "contentText"));
        break;
    case Content::notLoaded:
        stack->addWidget(whiteLabel(localized("公開配方尚未載入"), callout, 1, "contentText"));
        break;
    case Content::incomplete:
        stack->addWidget(whiteLabel(localized("配方參數不完整，未能可靠比對。"), callout, 1, "contentText"));
        break;
    case Content::match: {
        const QList<PublicRecipe> found = matches();
        // content() has just returned match, which it does only if selectedMatch() has a value,
        // and nothing in between changes the catalogue, so the optional can be dereferenced.
        stack->addWidget(buildMatchBlock(*selectedMatch(), found));
        break;
    }
    case Content::noMatch: {
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        texts->addWidget(whiteLabel(localized("未找到相符配方"),
                                    RecipeCards::font(kHeadlineSize, QFont::DemiBold), 1, "contentText"));
        texts->addWidget(whiteLabel(localized("目前公開目錄內沒有相同設定。 "),
                                    RecipeCards::font(RecipeCards::kCaptionSize), 0.7, "contentDetail"));
        stack->addLayout(texts);
        break;
    }
    }
    return box;
}

// Stacks title, author line, white balance note, page link and the menu of other matches. The
// author line and the link appear only if the entry has the data for them, and the menu only if
// there is something to choose from.
QWidget *RecipeMatchView::buildMatchBlock(const PublicRecipe &match, const QList<PublicRecipe> &found)
{
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("matchBlock"));
    auto *stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);

    auto *card = new QVBoxLayout;
    card->setSpacing(8);
    const QFont titleFont = BundledResources::displayFont(RecipeCards::font(kTitleFontSize));
    QLabel *title = whiteLabel(match.title, titleFont, 1, "matchTitle");
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    card->addWidget(title);
    if (match.source) {
        card->addWidget(
            whiteLabel(localizedFormat("%@  ·  第 %d 版",
                                       {match.source->author.name, QString::number(match.source->revision)}),
                       RecipeCards::font(11, QFont::Medium), 0.72, "matchAuthor"));
    }
    // Absent in two cases: the entry has no settings at all, or its settings name no white
    // balance. The digest match says nothing about white balance, so the comparison gets a line of
    // its own.
    const std::optional<ColorRecipeSettings::WB> entryWhiteBalance =
        match.settings ? match.settings->whiteBalance : std::nullopt;
    card->addWidget(
        whiteLabel(PublicRecipe::whiteBalanceComparison(m_settings.whiteBalance, entryWhiteBalance),
                   RecipeCards::font(11), 0.65, "whiteBalanceNote"));
    stack->addLayout(card);

    // Stored before the button is made, because the tooltip and openPage() both read it from the
    // member.
    m_shownPageUrl = pageUrl(match);
    if (m_shownPageUrl) {
        CardButton::Look look;
        look.fill = Qt::white;
        look.foreground = AppPalette::panel();
        look.font = RecipeCards::font(11, QFont::DemiBold);
        look.padding = QMargins(12, 8, 12, 8);
        look.symbol = QStringLiteral("arrow.up.right");
        look.symbolSize = 9;
        m_pageLink = new CardButton(localized("查看完整配方"), look);
        m_pageLink->setObjectName(QStringLiteral("recipePageLink"));
        m_pageLink->setToolTip(m_shownPageUrl->toDisplayString());
        connect(m_pageLink, &CardButton::clicked, this, &RecipeMatchView::openPage);
        // The alignment keeps the button at its own width; without it the layout would stretch it
        // across the card.
        stack->addWidget(m_pageLink, 0, Qt::AlignLeft);
    }

    // The count includes the match already shown. With three matches the button says 3 and the
    // menu lists all three, the shown one with a check mark; a single match leaves nothing to
    // switch to.
    if (found.size() >= 2)
        stack->addWidget(buildOtherMatchesMenu(match, found));
    return block;
}

QWidget *RecipeMatchView::buildOtherMatchesMenu(const PublicRecipe &shown, const QList<PublicRecipe> &found)
{
    CardButton::Look look;
    look.fill = white(0.12);
    look.radius = 7;
    look.foreground = Qt::white;
    look.font = RecipeCards::font(11, QFont::Medium);
    look.padding = QMargins(11, 9, 11, 9);
    look.symbol = QStringLiteral("chevron.up.chevron.down");
    look.symbolSize = 11;
    look.symbolAtEnd = true;
    m_otherMatchesButton =
        new CardButton(localizedFormat("其他相符配方  ·  %d", {QString::number(found.size())}), look);
    m_otherMatchesButton->setObjectName(QStringLiteral("otherMatches"));
    m_otherMatchesButton->setAccessibleName(localized("切換相符配方"));

    // The menu is a child of the button, so it is deleted together with the content it belongs to.
    m_otherMatchesMenu = new QMenu(m_otherMatchesButton);
    m_otherMatchesMenu->setObjectName(QStringLiteral("otherMatchesMenu"));
    const QString shownIdentity = shown.matchIdentity();
    const QIcon checkmark(
        SymbolIcon::pixmap(QStringLiteral("checkmark"), AppPalette::panel(), 14, qApp->devicePixelRatio()));
    for (const PublicRecipe &match : found) {
        const QString identity = match.matchIdentity();
        QAction *item = m_otherMatchesMenu->addAction(menuItemText(match.title));
        item->setData(identity);
        // Compared by identity, not by title, since two entries may bear the same title.
        if (identity == shownIdentity)
            item->setIcon(checkmark);
        // The identity is captured by value, as the loop's variable is gone when an item is
        // chosen. The choice leads through selectIdentity() to refresh(), which replaces the
        // content that holds this very menu.
        connect(item, &QAction::triggered, this, [this, identity] { selectIdentity(identity); });
    }
    QMenu *menu = m_otherMatchesMenu;
    CardButton *button = m_otherMatchesButton;
    // The menu opens with its top left corner at the button's lower left: for a button 30 pixels
    // high, 30 below its top edge. popup() returns at once, unlike exec(), so no nested event loop
    // runs while the menu is open.
    connect(button, &CardButton::clicked, menu,
            [menu, button] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
    return button;
}

} // namespace mirvak
