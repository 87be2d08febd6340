/*
 * Turns the document's state and the facts handed in by the window into one widget at the top of a
 * scrolling column. Document signals, a tab switch, new facts and showing the panel again lead to
 * updateContent(), which picks a content state, compares it with the key of what is already built
 * and replaces the widget only on a difference or on request. The build functions then read the
 * stored facts, so those are written, and the generation count raised, before an update. A hidden
 * panel goes on tracking state but builds nothing until it is shown.
 */
#include "inspector/RecipeInspector.h"

#include "inspector/InspectorColors.h"
#include "inspector/InspectorTabButton.h"
#include "inspector/RecipeCards.h"
#include "inspector/RecipeColorCard.h"
#include "inspector/RecipeMatchView.h"
#include "metadataviews/PhotoEquipmentView.h"
#include "platform/Localization.h"
#include "ui/AppPalette.h"
#include "ui/LightPanelPalette.h"
#include "ui/ScrollIndicator.h"
#include "ui/SymbolIcon.h"
#include "ui/TinvaSpectrumMark.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace mirvak {
namespace {

// Both sizes are 13, so a headline stands out by its weight alone: its one use asks for DemiBold.
constexpr int kBodySize = 13;
constexpr int kHeadlineSize = 13;

// The scroll area has no horizontal bar, so a long text must grow downwards; without wrapping it
// would widen the content past the visible edge.
QLabel *wrappingLabel(const QString &text, const QFont &font, const QColor &color)
{
    QLabel *label = RecipeCards::label(text, font, color);
    label->setWordWrap(true);
    return label;
}

// The name becomes the object name, by which findChild() can reach the label. It is read as
// Latin-1, so keep it to ASCII.
QLabel *secondaryText(const QString &text, const char *name)
{
    QLabel *label = wrappingLabel(text, RecipeCards::font(kBodySize), RecipeCards::secondaryTextColor());
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// An indeterminate progress indicator with its label below.
QWidget *progress(const QString &text)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("progress"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("busyIndicator"));
    bar->setRange(0, 0); // busy
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    // Quieter than the panel's full text colour, which would read as a solid rule.
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Highlight, InspectorColors::withOpacity(AppPalette::panel(), 0.45));
    palette.setColor(QPalette::Base, InspectorColors::withOpacity(AppPalette::panel(), 0.08));
    palette.setColor(QPalette::Window, InspectorColors::withOpacity(AppPalette::panel(), 0.08));
    bar->setPalette(palette);
    // The bar's own text is switched off and the label is a separate widget, so a screen reader
    // would otherwise find nothing to say for the bar.
    bar->setAccessibleName(text);
    column->addWidget(bar);
    QLabel *label = wrappingLabel(text, RecipeCards::font(kBodySize), RecipeCards::secondaryTextColor());
    label->setObjectName(QStringLiteral("progressLabel"));
    column->addWidget(label);
    return box;
}

// A symbol before a text, both in the panel colour.
QWidget *symbolLabel(const QString &symbolName, const QString &text, const QFont &font)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("symbolLabel"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("symbol:") + symbolName);
    // The symbol is as high as one line of the text, so it follows the font size without a
    // constant of its own.
    const int size = QFontMetrics(font).height();
    // The row is not on a screen yet, so the ratio comes from the application, which gives the
    // highest among the screens.
    icon->setPixmap(SymbolIcon::pixmap(symbolName, RecipeCards::textColor(), size, qApp->devicePixelRatio()));
    layout->addWidget(icon);
    QLabel *label = wrappingLabel(text, font, RecipeCards::textColor());
    label->setObjectName(QStringLiteral("symbolLabelText"));
    layout->addWidget(label, 1);
    return row;
}

// Compares what the recipe tab would show: the message, whether there are settings, and their JSON
// form. The URLs are left to the caller. Two failed reads with the same message therefore count as
// the same recipe.
bool sameRecipe(const RecipeReadResult &a, const RecipeReadResult &b)
{
    if (a.message != b.message || a.settings.has_value() != b.settings.has_value())
        return false;
    // Both sides agree on having settings by now, so testing one is enough before both are
    // dereferenced.
    return !a.settings || a.settings->toJson() == b.settings->toJson();
}

} // namespace

// Builds the fixed frame once: tab header, divider, scroll area. Only the first item of m_stack
// changes later. The buttons and m_stack have to exist before the closing updateContent(), and
// without a document that call simply shows the prompt text.
RecipeInspector::RecipeInspector(ImageDocument *document, Services services, QWidget *parent)
    : QWidget(parent), m_document(document), m_services(std::move(services))
{
    setObjectName(QStringLiteral("recipeInspector"));
    setPalette(LightPanelPalette::palette());
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTabHeader());
    auto *divider = new QFrame;
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFrameShape(QFrame::NoFrame);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, InspectorColors::withOpacity(AppPalette::panel(), 0.15));
    divider->setPalette(dividerPalette);
    column->addWidget(divider);

    m_scrollArea = new QScrollArea;
    m_scrollArea->setObjectName(QStringLiteral("inspectorScrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The column's light background shows through the indicator's track.
    showAsScrollIndicator(m_scrollArea->verticalScrollBar(), Qt::transparent);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    auto *scrolled = new QWidget;
    scrolled->setObjectName(QStringLiteral("inspectorScrollContent"));
    scrolled->setAutoFillBackground(false);
    m_stack = new QVBoxLayout(scrolled);
    m_stack->setContentsMargins(24, 24, 24, 24);
    m_stack->setSpacing(16);
    // The stretch remains the last item, because content goes in at index 0. It takes up the spare
    // height and so keeps short content at the top.
    m_stack->addStretch(1);
    m_scrollArea->setWidget(scrolled);
    column->addWidget(m_scrollArea, 1);

    if (m_document) {
        // The URL check runs first, so the content is chosen from a state already cleared of the
        // previous file's details.
        connect(m_document, &ImageDocument::referenceChanged, this, [this] {
            documentUrlMayHaveChanged();
            updateContent();
        });
        // Loading and decode errors leave the stored details alone. When loading ends and the URL
        // has not changed meanwhile, the kept facts are shown again without waiting for new ones.
        connect(m_document, &ImageDocument::isLoadingChanged, this, [this] { updateContent(); });
        connect(m_document, &ImageDocument::hasDecodeErrorChanged, this, [this] { updateContent(); });
        connect(m_document, &QObject::destroyed, this, [this] {
            // Half destroyed already: never look at it again.
            m_document.clear();
            updateContent();
        });
    }
    // Recorded up front, so that a later referenceChanged for this same URL is not taken for a
    // change of file.
    m_shownUrl = m_document ? m_document->url() : std::nullopt;
    updateContent();
}

RecipeInspector::~RecipeInspector() = default;

// show() and hide() arrive here too, as both call this virtual. Hiding a parent does not, so
// m_hidden tells whether the panel itself was closed, not whether it is on screen. It starts as
// false, so the constructor's update builds at once. Closing and reopening with nothing changed
// finds an equal key and keeps the built widget.
void RecipeInspector::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    const bool hidden = !visible;
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    if (!m_hidden)
        updateContent(); // catch up with what changed while hidden
}

// Returns the untranslated key; buildTabHeader() translates it. The switch has no default, so a
// compiler can warn about a new tab without a label, and the empty string is left for values
// outside the enum.
const char *RecipeInspector::tabKey(Tab tab)
{
    switch (tab) {
    case Tab::equipment:
        return localizationKey("拍攝器材");
    case Tab::recipe:
        return localizationKey("色彩配方");
    }
    return "";
}

InspectorTabButton *RecipeInspector::tabButton(Tab tab) const
{
    return tab == Tab::equipment ? m_equipmentButton : m_recipeButton;
}

// Fills m_equipmentButton and m_recipeButton, which are null until this has run. The loop's order
// is the order of the buttons in the row.
QWidget *RecipeInspector::buildTabHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("tabHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 9, 16, 9);
    row->setSpacing(18);
    for (Tab tab : {Tab::equipment, Tab::recipe}) {
        auto *button = new InspectorTabButton(localized(tabKey(tab)));
        button->setObjectName(tab == Tab::equipment ? QStringLiteral("equipmentTab")
                                                    : QStringLiteral("recipeTab"));
        button->setChecked(tab == m_selectedTab);
        // clicked is not emitted by setChecked(), so selectTab() can set the check marks without
        // calling itself again.
        connect(button, &QAbstractButton::clicked, this, [this, tab] { selectTab(tab); });
        // Equal stretch lets the two tabs share the row's width, while the mark after them keeps
        // its fixed 23 pixels.
        row->addWidget(button, 1, Qt::AlignVCenter);
        (tab == Tab::equipment ? m_equipmentButton : m_recipeButton) = button;
    }
    auto *mark = new TinvaSpectrumMark(TinvaSpectrumMark::defaultPalette(), 0.65);
    mark->setObjectName(QStringLiteral("brandMark"));
    mark->setFixedWidth(23);
    row->addWidget(mark, 0, Qt::AlignVCenter);
    return header;
}

// On a hidden panel the forced update only forgets the shown key, and the tab is built at the next
// showing. Going from recipe to equipment and back while hidden ends on the key it began with, so
// without that reset the old widget would stay.
void RecipeInspector::selectTab(Tab tab)
{
    if (tab == m_selectedTab) {
        tabButton(tab)->setChecked(true); // a press on the shown tab leaves it shown
        return;
    }
    m_selectedTab = tab;
    // Both marks are set from the chosen tab, so a call from code moves them just as a click does.
    m_equipmentButton->setChecked(tab == Tab::equipment);
    m_recipeButton->setChecked(tab == Tab::recipe);
    // A tab switch builds its content anew and shows it from the top.
    updateContent(true);
    m_scrollArea->verticalScrollBar()->setValue(0);
}

// The order of the tests is the rule. Loading and a decode error win over details that are still
// stored, and a result counts only if its own URL equals the document's. With the document at A
// and a result for B, the answer is readingDetails, not the details of B.
RecipeInspector::Content RecipeInspector::currentContent() const
{
    if (!m_document)
        return Content::noImage;
    if (m_document->isLoading())
        return Content::readingPhoto;
    if (m_document->hasDecodeError())
        return Content::decodeError;
    const std::optional<QUrl> url = m_document->url();
    if (m_result && url && m_result->url == *url)
        return Content::details;
    if (!m_document->reference())
        return Content::noImage;
    // A reference without a file URL is what counts as a camera image here, so this test has to
    // follow the one for a missing reference.
    if (!url)
        return Content::cameraImage;
    return Content::readingDetails;
}

// Only clears; the caller updates the content afterwards. Two absent URLs are equal, so moving
// from one image without a file URL to another clears nothing.
void RecipeInspector::documentUrlMayHaveChanged()
{
    const std::optional<QUrl> url = m_document ? m_document->url() : std::nullopt;
    if (url == m_shownUrl)
        return; // the same file again: its details stay
    m_shownUrl = url;
    clearDetails();
}

void RecipeInspector::clearDetails()
{
    // Nothing of another file may show while this one is read.
    const bool hadDetails = m_result || m_equipment || m_equipmentUrl;
    m_result.reset();
    m_equipment.reset();
    m_equipmentUrl.reset();
    m_isLocalJPEG = false;
    m_location.reset();
    // The test was taken before the resets, and the signal goes out after them, so a listener
    // finds every detail empty. Clearing twice in a row signals once.
    if (hadDetails) {
        ++m_detailsGeneration;
        emit detailsChanged();
    }
}

// Facts count as the same photo only if URL, recipe and equipment record all agree. Then neither
// the generation nor the signal is touched, and the recipe cards and the scroll position stay as
// they are. Any difference replaces the details and rebuilds.
void RecipeInspector::showFacts(const PhotoFacts &facts)
{
    if (!m_document || m_document->url() != facts.url)
        return; // a late answer for a photo no longer shown
    // The facts may come before this panel has handled referenceChanged. With the URL noted here,
    // that signal then sees no change and does not clear what was just applied.
    m_shownUrl = facts.url;
    const bool samePhoto = m_equipmentUrl == facts.url && m_result && sameRecipe(*m_result, facts.recipe) &&
                           m_equipment == facts.equipment;
    m_isLocalJPEG = facts.isLocalJPEG;
    m_location = facts.location;
    if (samePhoto) {
        // Read again after a write into the file: only the location card changes. An equipment view
        // built later takes the new location; a hidden panel rebuilds when shown again.
        if (m_hidden)
            m_shownKey.reset();
        else if (auto *view = qobject_cast<PhotoEquipmentView *>(m_tabContent))
            view->setLocation(m_isLocalJPEG, m_location);
        return;
    }
    m_result = facts.recipe;
    m_equipment = facts.equipment;
    m_equipmentUrl = facts.url;
    // Tab and content state are the same for two sets of facts, so this count is what makes the
    // key differ and the cards be rebuilt.
    ++m_detailsGeneration;
    // Listeners get the new facts while the old widget is still in place; tabContentChanged
    // follows once a new one has been built.
    emit detailsChanged();
    updateContent();
}

void RecipeInspector::updateContent(bool force)
{
    m_content = currentContent();
    // The generation counts for details only. In other states it is 0, so a change from generation
    // 3 to 4 during readingDetails gives an equal key and does not restart the busy indicator.
    const ContentKey key{m_selectedTab, m_content, m_content == Content::details ? m_detailsGeneration : 0};
    if (m_hidden) {
        // Nothing is built for a closed column; showing it builds what is due then.
        if (force)
            m_shownKey.reset();
        return;
    }
    if (!force && m_shownKey == key)
        return;
    m_shownKey = key;

    // The old widget leaves the layout and is hidden at once, so it is not painted beside its
    // successor. Its deletion waits for the event loop, since a call from within it may still be
    // running.
    if (m_tabContent) {
        m_stack->removeWidget(m_tabContent);
        m_tabContent->hide();
        m_tabContent->deleteLater();
    }
    m_tabContent = buildTabContent(m_content);
    m_stack->insertWidget(0, m_tabContent);
    // Visible with the panel now, not on the layout's next turn: no frame shows an empty column.
    m_tabContent->show();
    emit tabContentChanged();
}

// Hands back a widget without a parent; inserting it into the layout gives it one. Only the
// details depend on the selected tab. The result is never null, as updateContent() uses it
// unchecked.
QWidget *RecipeInspector::buildTabContent(Content content)
{
    switch (content) {
    case Content::readingPhoto:
        return progress(localized("正在讀取相片⋯"));
    case Content::decodeError:
        return secondaryText(localized("無法開啟相片"), "decodeErrorText");
    case Content::details:
        return m_selectedTab == Tab::recipe ? buildRecipeDetails() : buildEquipmentDetails();
    case Content::noImage:
        return secondaryText(localized("開啟 OM SYSTEM／Olympus 原始 JPEG，即可查看色彩與影調設定。"),
                             "noImageText");
    case Content::cameraImage: {
        QLabel *label = wrappingLabel(localized("此版本支援本機相片配方讀取。"), RecipeCards::font(kBodySize),
                                      RecipeCards::textColor());
        label->setObjectName(QStringLiteral("cameraImageText"));
        return label;
    }
    case Content::readingDetails:
        return progress(localized("正在讀取配方⋯"));
    }
    return new QWidget;
}

// A result without settings is a failed read and gives the symbol line and the message instead of
// the cards. Each call makes new cards, so a choice that must outlast them, such as m_wave, is
// kept in the panel and passed in again.
QWidget *RecipeInspector::buildRecipeDetails()
{
    auto *details = new QWidget;
    details->setObjectName(QStringLiteral("recipeDetails"));
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    if (!m_result || !m_result->settings) {
        column->addWidget(symbolLabel(QStringLiteral("info.circle"), localized("無法讀取配方資料"),
                                      RecipeCards::font(kHeadlineSize, QFont::DemiBold)));
        // The reader's own text, already prepared for display.
        QLabel *message = wrappingLabel(m_result ? m_result->message : QString(),
                                        RecipeCards::font(kBodySize), RecipeCards::secondaryTextColor());
        message->setObjectName(QStringLiteral("recipeMessage"));
        column->addWidget(message);
        return details;
    }

    const ColorRecipeSettings &settings = *m_result->settings;
    column->addWidget(new RecipeMatchView(settings, m_services.recipeCatalog));
    RecipeColorCard *colorCard = RecipeCards::colorCard(settings, m_wave);
    // The style choice is the panel's: it outlives this card and the photo.
    connect(colorCard, &RecipeColorCard::waveChanged, this, [this](bool wave) { m_wave = wave; });
    column->addWidget(RecipeCards::surface(colorCard));
    column->addWidget(RecipeCards::surface(RecipeCards::toneCard(settings)));
    column->addWidget(RecipeCards::surface(RecipeCards::basicsCard(settings)));
    QLabel *footnote =
        wrappingLabel(localized("曲線為數值示意，並非相機實際輸出。"),
                      RecipeCards::font(RecipeCards::kCaptionSize), RecipeCards::secondaryTextColor());
    footnote->setObjectName(QStringLiteral("footnote"));
    column->addWidget(footnote);
    return details;
}

// The URL is tested for presence before the comparison, because two absent URLs would compare as
// equal.
QWidget *RecipeInspector::buildEquipmentDetails() const
{
    const std::optional<QUrl> url = m_document ? m_document->url() : std::nullopt;
    if (m_equipment && url && m_equipmentUrl == url)
        return buildEquipmentView(*m_equipment, *url);
    return secondaryText(localized("相片未提供拍攝器材資料。"), "noEquipmentText");
}

QWidget *RecipeInspector::buildEquipmentView(const PhotoEquipment &equipment, const QUrl &url) const
{
    if (!m_services.equipmentCatalogue || !m_services.locationSheets) {
        // A panel made without what the equipment view needs (some tests) shows the tab empty.
        auto *unavailable = new QWidget;
        unavailable->setObjectName(QStringLiteral("equipmentViewUnavailable"));
        return unavailable;
    }
    // toLocalFile() gives an empty path for a URL that does not name a local file. Both services
    // are dereferenced here, hence the test above.
    return new PhotoEquipmentView(equipment, url.toLocalFile(), m_isLocalJPEG, m_location,
                                  *m_services.equipmentCatalogue, *m_services.locationSheets);
}

} // namespace mirvak
