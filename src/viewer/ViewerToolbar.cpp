/*
 * Lays out the viewer's header row once, in the constructor, and keeps updating those same widgets
 * afterwards. Change signals from the document, the presentation and the preferences go to
 * scheduleRefresh(), which queues a refresh() that re-reads the models and sets texts, check marks
 * and enabled states. Clicks run the other way: they write to a model or emit a signal, and the
 * bar shows a browse mode, sort or RAW choice as the model holds it. refresh() uses the widgets
 * without null checks, so build() has to come first. Mouse presses that reach the bar itself are
 * sorted by isEmptySpaceAt().
 */
#include "viewer/ViewerToolbar.h"

#include "images/AppPreferences.h"
#include "images/ImageDocument.h"
#include "images/PreferenceEnums.h"
#include "platform/DefaultsStore.h"
#include "platform/Localization.h"
#include "ui/AppPalette.h"
#include "ui/SymbolIcon.h"
#include "ui/TabularDigits.h"
#include "ui/WindowButtons.h"
#include "viewer/ListingPosition.h"
#include "viewer/ViewerWindowPresentation.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWindow>

namespace mirvak {
namespace {

// White at 90% opacity, shared by the text palette and the icon tint so that labels and symbols
// match.
const QColor kForeground = QColor::fromRgbF(1, 1, 1, 0.9f);

// Works on a copy of the base font, so the family is kept while size and weight change. The size
// is in pixels, the unit of the row's other measures, not in points.
QFont pixelFont(const QFont &base, int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFixedSize(1, 20);
    line->setStyleSheet(QStringLiteral("background: rgba(255,255,255,46); border: none;"));
    line->setAttribute(Qt::WA_TransparentForMouseEvents); // a line, not a control: empty header space
    return line;
}

struct BrowseMode {
    const char *title;
    const char *symbol;
};
// The index is the mode number handed to setBrowseMode(), so the order must match browseModeGrid
// 0, browseModeList 1 and browseModeStage 2. Titles are stored as keys and translated when the
// buttons are made.
constexpr BrowseMode kBrowseModes[3] = {
    {localizationKey("網格"), "square.grid.2x2"},
    {localizationKey("列表"), "list.bullet"},
    {localizationKey("圖庫"), "rectangle.bottomthird.inset.filled"},
};

} // namespace

ViewerToolbar::ViewerToolbar(ImageDocument *document, ViewerWindowPresentation *presentation,
                             AppPreferences *preferences, QWidget *parent)
    : QWidget(parent), m_document(document), m_presentation(presentation), m_preferences(preferences)
{
    setFixedHeight(kHeight);
    setAutoFillBackground(false);
    // Child widgets inherit this palette, so the labels need no colour of their own.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, kForeground);
    palette.setColor(QPalette::ButtonText, kForeground);
    palette.setColor(QPalette::Text, kForeground);
    setPalette(palette);
    // Must precede the first refresh(), which dereferences the items created here.
    build();

    // Each model may be null. Its connections are then skipped, and refresh() falls back to empty
    // values or leaves the choices as they are.
    if (m_document) {
        connect(m_document, &ImageDocument::referenceChanged, this, &ViewerToolbar::scheduleRefresh);
        connect(m_document, &ImageDocument::imageChanged, this, &ViewerToolbar::scheduleRefresh);
    }
    if (m_presentation) {
        connect(m_presentation, &ViewerWindowPresentation::entriesChanged, this,
                &ViewerToolbar::scheduleRefresh);
        connect(m_presentation, &ViewerWindowPresentation::browseModeChanged, this,
                &ViewerToolbar::scheduleRefresh);
    }
    if (m_preferences) {
        connect(m_preferences, &AppPreferences::showRAWChanged, this, &ViewerToolbar::scheduleRefresh);
        connect(m_preferences, &AppPreferences::imageSortFieldChanged, this, &ViewerToolbar::scheduleRefresh);
        connect(m_preferences, &AppPreferences::imageSortDirectionChanged, this,
                &ViewerToolbar::scheduleRefresh);
    }
    // Called directly, not queued, so the bar already shows the current state when the constructor
    // returns.
    refresh();
}

ViewerToolbar::~ViewerToolbar() = default;

// Creates a button with the bar as parent but does not place it in the row; the caller does that.
// The help text serves as both tooltip and accessible name. Callers may append to the style sheet
// set here or replace it.
QToolButton *ViewerToolbar::makeButton(const QString &symbol, int symbolSize, QSize frame,
                                       const QString &help)
{
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setFixedSize(frame);
    button->setIconSize(QSize(symbolSize, symbolSize));
    // No icon is set here: updateIcons() finds the button by this property and draws the symbol at
    // the icon size given above.
    button->setProperty("symbol", symbol);
    button->setToolTip(help);
    button->setAccessibleName(help);
    // Reachable with the Tab key but not focused by a click, so clicking a button leaves keyboard
    // focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; }"
                       "QToolButton:hover { background: rgba(255,255,255,20); border-radius: 6px; }"
                       "QToolButton:pressed { background: rgba(255,255,255,38); border-radius: 6px; }"));
    return button;
}

// The call order is the visual order, since each step appends to m_row. startRow() comes first
// because it creates that layout, and updateIcons() comes last because it searches the finished
// child widgets.
void ViewerToolbar::build()
{
    startRow();
    addBreadcrumb();
    addFlexibleGap();
    addCounter();
    m_divider1 = addDivider();
    addBrowseModeSwitch();
    addSortButton();
    addRawCheckBox();
    addOpenButton();
    addRevealButton();
    addStepButtons();
    addLocationButton();
    m_divider2 = addDivider();
    addInspectorToggle();

    updateIcons();
    updateBreadcrumbVisibility();
}

void ViewerToolbar::startRow()
{
    m_row = new QHBoxLayout(this);
    m_row->setSpacing(kSpacing);
    m_row->setContentsMargins(kLeadingInsetNative, 0, kTrailingInset, 0);

    // Kept out of m_row: setWindowButtonsShown() places it by hand and widens the left margin to
    // make room.
    m_windowButtons = new WindowButtons(this);
    // An explicit hide keeps the buttons hidden when the bar itself is shown, and makes
    // windowButtonsShown() return false from the start.
    m_windowButtons->hide();
}

// Folder, chevron, file name.
void ViewerToolbar::addBreadcrumb()
{
    m_breadcrumb = new QWidget(this);
    m_breadcrumb->setMaximumWidth(kBreadcrumbMaxWidth);
    m_breadcrumb->setAttribute(Qt::WA_TransparentForMouseEvents); // the bar behind it moves the window
    auto *crumbs = new QHBoxLayout(m_breadcrumb);
    crumbs->setContentsMargins(0, 0, 0, 0);
    crumbs->setSpacing(kSpacing);
    m_folderIcon = new QLabel(m_breadcrumb);
    m_folderLabel = new QLabel(m_breadcrumb);
    m_chevron = new QLabel(m_breadcrumb);
    m_fileLabel = new QLabel(m_breadcrumb);
    // Plain text keeps a folder or file name that contains markup from being rendered as rich
    // text.
    for (QLabel *label : {m_folderLabel, m_fileLabel}) {
        label->setTextFormat(Qt::PlainText);
        label->setFont(pixelFont(font(), 12));
    }
    // Maximum stops the folder label from growing past its text, though it may still shrink.
    m_folderLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    crumbs->addWidget(m_folderIcon);
    crumbs->addWidget(m_folderLabel);
    crumbs->addWidget(m_chevron);
    crumbs->addWidget(m_fileLabel, 1);
    m_row->addWidget(m_breadcrumb);
}

// The gap that pushes the rest to the trailing edge.
void ViewerToolbar::addFlexibleGap()
{
    // With kSpacing at 10 this is 8 - 10 = -2, clamped to 0, so the stretch does the separating.
    // The clamp matters because the row's own spacing already exceeds the 8.
    m_row->addSpacing(8 - kSpacing > 0 ? 8 - kSpacing : 0);
    m_row->addStretch(1);
}

// Position counter.
void ViewerToolbar::addCounter()
{
    m_counter = new QLabel(this);
    m_counter->setTextFormat(Qt::PlainText);
    m_counter->setFont(TabularDigits::font(pixelFont(font(), 12)));
    m_counter->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_row->addWidget(m_counter);
}

QFrame *ViewerToolbar::addDivider()
{
    QFrame *line = divider(this);
    m_row->addWidget(line);
    return line;
}

// Grid, list and gallery in one rounded group.
void ViewerToolbar::addBrowseModeSwitch()
{
    m_browseGroup = new QWidget(this);
    // The name limits the style rule below to the group itself; a rule without a selector would
    // also reach the buttons inside it.
    m_browseGroup->setObjectName(QStringLiteral("browseModes"));
    m_browseGroup->setAttribute(Qt::WA_StyledBackground);
    m_browseGroup->setStyleSheet(
        QStringLiteral("#browseModes { background: rgba(255,255,255,11); border-radius: 7px; }"));
    // The 32-high buttons plus the 2 margin above and below, 36 in total.
    m_browseGroup->setFixedHeight(32 + 2 * 2);
    auto *modes = new QHBoxLayout(m_browseGroup);
    modes->setContentsMargins(2, 2, 2, 2);
    modes->setSpacing(2);
    for (int mode = 0; mode < 3; ++mode) {
        m_browse[mode] = makeBrowseModeButton(mode);
        modes->addWidget(m_browse[mode]);
    }
    m_row->addWidget(m_browseGroup);
}

// Needs m_browseGroup to exist, because the button is moved from the bar into that group. The mode
// number is captured by the click handler and is also the button's index in m_browse.
QToolButton *ViewerToolbar::makeBrowseModeButton(int mode)
{
    const QString title = localized(kBrowseModes[mode].title);
    QToolButton *button =
        makeButton(QString::fromLatin1(kBrowseModes[mode].symbol), 17, QSize(42, 32), title);
    button->setParent(m_browseGroup);
    button->setCheckable(true);
    // Replaces the style from makeButton() altogether, so these buttons show a checked background
    // and no hover or pressed one.
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; border-radius: 6px; }"
                       "QToolButton:checked { background: rgba(255,255,255,38); }"));
    connect(button, &QToolButton::clicked, this, [this, mode] {
        // Clicking the selected mode sets it again; the check mark follows the model only.
        if (m_presentation)
            m_presentation->setBrowseMode(mode);
        // Needed even though browseModeChanged schedules a refresh. Clicking mode 2 while it is
        // already 2 makes Qt uncheck the button, and setBrowseMode(2) returns without a signal;
        // this call checks it again.
        refresh();
    });
    return button;
}

void ViewerToolbar::addSortButton()
{
    m_sortButton = makeButton(QStringLiteral("line.3.horizontal.decrease"), 17, QSize(30, 34),
                              localized("排序依據與方向"));
    // Overrides the longer tooltip text that makeButton() used as the accessible name.
    m_sortButton->setAccessibleName(localized("排序"));
    // A press opens the menu at once, so the button needs no clicked handler.
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    m_sortButton->setStyleSheet(m_sortButton->styleSheet() +
                                QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    // Comes after the button is made, because the menu attaches itself to m_sortButton.
    buildSortMenu();
    m_row->addWidget(m_sortButton);
}

void ViewerToolbar::addRawCheckBox()
{
    m_raw = new QCheckBox(localized("RAW"), this);
    m_raw->setFont(pixelFont(font(), 13, QFont::Medium));
    m_raw->setFixedHeight(34);
    m_raw->setAccessibleName(localized("顯示 RAW"));
    m_raw->setToolTip(localized("顯示或隱藏 RAW 相片"));
    m_raw->setFocusPolicy(Qt::TabFocus);
    connect(m_raw, &QCheckBox::toggled, this, [this](bool checked) {
        // toggled fires for setChecked() as well as for the user. The flag is set while refresh()
        // copies the preference into the box, so that copy is not written back as a choice.
        if (!m_updatingChoices && m_preferences)
            m_preferences->setShowRAW(checked);
    });
    m_row->addWidget(m_raw);
}

void ViewerToolbar::addOpenButton()
{
    m_open = makeButton(QStringLiteral("folder"), 14, QSize(0, 34), localized("開啟相片或資料夾（Ctrl+O）"));
    // makeButton() fixed the width at 0. These two lines free it so the button can fit its
    // translated text, while the height stays 34.
    m_open->setMinimumSize(0, 34);
    m_open->setMaximumSize(QWIDGETSIZE_MAX, 34);
    m_open->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_open->setText(localized("開啟"));
    m_open->setFont(pixelFont(font(), 14));
    m_open->setStyleSheet(m_open->styleSheet() +
                          QStringLiteral("QToolButton { padding: 0 8px; color: rgba(255,255,255,230); }"));
    connect(m_open, &QToolButton::clicked, this, &ViewerToolbar::openRequested);
    m_row->addWidget(m_open);
}

// Reveal in the file manager.
void ViewerToolbar::addRevealButton()
{
    m_reveal =
        makeButton(QStringLiteral("doc.viewfinder"), 15, QSize(30, 34), localized("在檔案管理員中顯示相片"));
    connect(m_reveal, &QToolButton::clicked, this, [this] {
        // The URL is read at the moment of the click, so the signal carries the current file and
        // not the one shown at the last refresh.
        if (const std::optional<QUrl> url = m_document ? m_document->url() : std::nullopt)
            emit revealRequested(*url);
    });
    m_row->addWidget(m_reveal);
}

// Previous and next, 2 apart.
void ViewerToolbar::addStepButtons()
{
    // A bare layout rather than a widget, so the pair gets its own spacing of 2 instead of the
    // row's 10.
    auto *steps = new QHBoxLayout;
    steps->setSpacing(2);
    m_previous = makeButton(QStringLiteral("chevron.left"), 18, QSize(36, 34), localized("上一張（←）"));
    m_next = makeButton(QStringLiteral("chevron.right"), 18, QSize(36, 34), localized("下一張（→）"));
    connect(m_previous, &QToolButton::clicked, this,
            [this] { emit navigationRequested(ImageNavigationCommand::previous); });
    connect(m_next, &QToolButton::clicked, this,
            [this] { emit navigationRequested(ImageNavigationCommand::next); });
    steps->addWidget(m_previous);
    steps->addWidget(m_next);
    m_row->addLayout(steps);
}

// Set location: only for the shown file once it is known to be a local JPEG.
void ViewerToolbar::addLocationButton()
{
    m_location =
        makeButton(QStringLiteral("mappin.and.ellipse"), 17, QSize(32, 34), localized("設定拍攝位置"));
    connect(m_location, &QToolButton::clicked, this, [this] {
        const std::optional<QUrl> url = m_document ? m_document->url() : std::nullopt;
        // Checked again at the click because refreshes are queued: the document may already hold
        // another file while the button is still enabled for the previous one.
        if (url && m_localJPEGUrl == url)
            emit locationRequested(*url);
    });
    m_row->addWidget(m_location);
}

void ViewerToolbar::addInspectorToggle()
{
    // Help is left empty because refresh() sets the tooltip and accessible name, which change with
    // m_showsInspector.
    m_inspector = makeButton(QStringLiteral("sidebar.right"), 17, QSize(32, 34), QString());
    connect(m_inspector, &QToolButton::clicked, this, &ViewerToolbar::inspectorToggleRequested);
    m_row->addWidget(m_inspector);
}

// Each action carries the stored text of its enum value. That text is written to the defaults
// store on a choice and compared in refresh() to place the check mark, so both directions use one
// format. The two action groups are exclusive by default, which allows one field and one direction
// at a time.
void ViewerToolbar::buildSortMenu()
{
    m_sortMenu = new QMenu(this);
    m_sortButton->setMenu(m_sortMenu);
    m_sortMenu->addSection(localized("排序依據"));
    m_sortFields = new QActionGroup(m_sortMenu);
    const std::pair<const char *, ImageSortField> fields[] = {
        {localizationKey("檔案名稱"), ImageSortField::name},
        {localizationKey("修改日期"), ImageSortField::modificationDate}};
    for (const auto &[key, field] : fields) {
        QAction *action = m_sortMenu->addAction(localized(key));
        action->setCheckable(true);
        action->setData(storedText(field));
        m_sortFields->addAction(action);
        // triggered fires when the user activates the action, not on setChecked(), so refresh()
        // can move the check mark without causing a write.
        connect(action, &QAction::triggered, this,
                [this, action] { chooseSortField(action->data().toString()); });
    }
    m_sortMenu->addSeparator();
    m_sortMenu->addSection(localized("排序方向"));
    m_sortDirections = new QActionGroup(m_sortMenu);
    const std::pair<const char *, SortDirection> directions[] = {
        {localizationKey("升序"), SortDirection::ascending},
        {localizationKey("降序"), SortDirection::descending}};
    for (const auto &[key, direction] : directions) {
        QAction *action = m_sortMenu->addAction(localized(key));
        action->setCheckable(true);
        action->setData(storedText(direction));
        m_sortDirections->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, action] { chooseSortDirection(action->data().toString()); });
    }
}

void ViewerToolbar::chooseSortField(const QString &stored)
{
    // Without preferences or a store behind them there is nowhere to keep the choice, and it is
    // dropped.
    if (!m_preferences || !m_preferences->defaults())
        return;
    // Written into the defaults store, then re-read: every window's listing re-sorts.
    m_preferences->defaults()->setValue(QString::fromLatin1(AppPreferences::imageSortFieldKey), stored);
    m_preferences->reload();
}

// Takes the same route as chooseSortField() under its own key, so changing the direction leaves
// the stored field alone. No refresh() is called here; the bar follows the preferences' change
// signals.
void ViewerToolbar::chooseSortDirection(const QString &stored)
{
    if (!m_preferences || !m_preferences->defaults())
        return;
    m_preferences->defaults()->setValue(QString::fromLatin1(AppPreferences::imageSortDirectionKey), stored);
    m_preferences->reload();
}

// Returns null for a mode outside 0 to 2 instead of reading past the array.
QToolButton *ViewerToolbar::browseButton(int mode) const
{
    return mode >= 0 && mode < 3 ? m_browse[mode] : nullptr;
}

// The buttons are not in the layout, so their geometry is set here and the row's left margin moves
// with them: 102 when shown, 18 when hidden. Both must change together or the breadcrumb would lie
// under the buttons.
void ViewerToolbar::setWindowButtonsShown(bool shown)
{
    m_windowButtons->setVisible(shown);
    m_windowButtons->setGeometry(WindowButtons::frameInBar());
    m_row->setContentsMargins(shown ? kLeadingInsetWithButtons : kLeadingInsetNative, 0, kTrailingInset, 0);
}

bool ViewerToolbar::windowButtonsShown() const
{
    // isHidden() reports the bar's own setting. isVisible() would be false for as long as the
    // window itself is not on screen.
    return !m_windowButtons->isHidden();
}

int ViewerToolbar::leadingInset() const
{
    return m_row->contentsMargins().left();
}

void ViewerToolbar::setShowsInspector(bool shows)
{
    if (m_showsInspector == shows)
        return;
    m_showsInspector = shows;
    refresh();
}

// Keeps a single URL, that of the last file confirmed as a local JPEG. With A stored, a late "no"
// for B changes nothing, while a "no" for A clears it. A "yes" for a file that is not shown does
// not enable the button, since refresh() compares the stored URL with the document's.
void ViewerToolbar::setLocalJPEGAnswer(const QUrl &url, bool isLocalJPEG)
{
    if (isLocalJPEG)
        m_localJPEGUrl = url;
    else if (m_localJPEGUrl == url)
        m_localJPEGUrl.reset();
    refresh();
}

// Merges a burst of changes into one update: if three signals arrive before the event loop runs
// again, the first queues the call and the other two return at the flag.
void ViewerToolbar::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    // Passing the bar as context ties the queued call to its lifetime; Qt drops the call if the
    // bar is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct refresh() in the meantime has already cleared the flag, and the queued call
            // then has nothing left to do.
            if (m_refreshScheduled)
                refresh();
        },
        Qt::QueuedConnection);
}

// Reads the models afresh and sets every item, with no record of which one changed, so it can be
// called at any time after build().
void ViewerToolbar::refresh()
{
    // Cleared first, so a change signalled while this runs queues another refresh instead of being
    // swallowed.
    m_refreshScheduled = false;
    const std::optional<ImageReference> reference =
        m_document ? m_document->reference() : std::optional<ImageReference>();
    const std::optional<QUrl> url = m_document ? m_document->url() : std::nullopt;
    const QList<ImageEntry> entries = m_presentation ? m_presentation->entries() : QList<ImageEntry>();

    // Breadcrumb: the folder of a local file, else the product's phrase.
    if (url) {
        const QString path = url->toLocalFile();
        // Cuts the file name, then keeps what follows the last remaining slash:
        // "/photos/trip/a.jpg" gives "/photos/trip" and then "trip". For a file directly in the
        // root, "/a.jpg", the folder text is empty.
        const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')));
        m_folderLabel->setText(folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1));
    } else {
        m_folderLabel->setText(localized("相片與配方"));
    }
    // The whole name is kept in a property because the label's own text may be shortened;
    // layoutBreadcrumb() has to measure the original each time. It runs after the folder text is
    // set, since that text's width decides the room left.
    m_fileLabel->setProperty("fullText", m_document ? m_document->displayName() : QString());
    layoutBreadcrumb();

    // The position is printed as find() returns it, with no offset added. When the image has no
    // place in the listing the counter is hidden rather than left with an old number.
    if (const std::optional<qsizetype> position = ListingPosition::find(entries, reference)) {
        m_counter->setText(
            localizedFormat("%lld / %lld", {QString::number(*position), QString::number(entries.size())}));
        m_counter->show();
    } else {
        m_counter->clear();
        m_counter->hide();
    }

    // Without a presentation the stage counts as current, which checks the third button.
    const int browseMode =
        m_presentation ? m_presentation->browseMode() : ViewerWindowPresentation::browseModeStage;
    for (int mode = 0; mode < 3; ++mode)
        m_browse[mode]->setChecked(mode == browseMode);

    m_updatingChoices = true;
    if (m_preferences) {
        const QString field = storedText(m_preferences->imageSortField());
        const QString direction = storedText(m_preferences->imageSortDirection());
        for (QAction *action : m_sortFields->actions())
            action->setChecked(action->data().toString() == field);
        for (QAction *action : m_sortDirections->actions())
            action->setChecked(action->data().toString() == direction);
        m_raw->setChecked(m_preferences->showRAW());
    }
    m_updatingChoices = false;

    // Reveal depends on a URL, while previous, next and the inspector toggle depend on an image
    // reference.
    m_reveal->setEnabled(url.has_value());
    m_previous->setEnabled(reference.has_value());
    m_next->setEnabled(reference.has_value());
    // Two empty optionals compare equal, so without the has_value() test the button would be
    // enabled when there is neither a file nor an answer.
    m_location->setEnabled(url.has_value() && m_localJPEGUrl == url);
    m_inspector->setEnabled(reference.has_value());
    // The text names what a click will do: hide while the inspector is shown, show while it is
    // not.
    const QString inspectorHelp = m_showsInspector ? localized("隱藏配方資料") : localized("顯示配方資料");
    m_inspector->setToolTip(inspectorHelp);
    m_inspector->setAccessibleName(inspectorHelp);
    updateBreadcrumbVisibility();
}

// At a width of 1100 the breadcrumb is hidden, at 1101 it shows. A hidden widget takes no room in
// the layout, and the stretch after it keeps the other items at the trailing edge.
void ViewerToolbar::updateBreadcrumbVisibility()
{
    m_breadcrumb->setVisible(showsBreadcrumb(width()));
}

void ViewerToolbar::updateIcons()
{
    const qreal ratio = devicePixelRatioF();
    // The search is recursive, so it also finds the mode buttons inside m_browseGroup. Tool
    // buttons without a "symbol" property keep whatever icon they have.
    const QList<QToolButton *> buttons = findChildren<QToolButton *>();
    for (QToolButton *button : buttons) {
        const QString symbol = button->property("symbol").toString();
        if (!symbol.isEmpty())
            button->setIcon(SymbolIcon::icon(symbol, kForeground, button->iconSize().width(), ratio));
    }
    m_folderIcon->setPixmap(SymbolIcon::pixmap(QStringLiteral("folder"), kForeground, 13, ratio));
    QColor secondary = kForeground;
    // Replaces the 0.9 alpha rather than multiplying it, so the chevron is drawn at 55%, dimmer
    // than the texts it separates.
    secondary.setAlphaF(0.55f);
    m_chevron->setPixmap(SymbolIcon::pixmap(QStringLiteral("chevron.right"), secondary, 9, ratio));
}

// Width comes from the layout's contents, height from the constant.
QSize ViewerToolbar::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), kHeight);
}

void ViewerToolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize is what can carry the bar across the breadcrumb threshold.
    updateBreadcrumbVisibility();
}

void ViewerToolbar::layoutBreadcrumb()
{
    // The file name takes what the folder leaves of the 280 and is cut in the middle.
    const QString name = m_fileLabel->property("fullText").toString();
    // Folder icon 13, chevron 9 and three gaps of 10 make 52, plus the folder text. The icon sizes
    // repeat those in updateIcons() and must change with them.
    const int used = 13 + m_folderLabel->sizeHint().width() + 9 + 3 * kSpacing;
    const QFontMetrics metrics(m_fileLabel->font());
    // With a folder text 60 wide, 112 is used and 168 remains: a name measuring 100 gets 102, one
    // measuring 200 is cut to 168. A folder text of 270 would leave -42, so the floor of 20
    // applies.
    const int width = std::min(metrics.horizontalAdvance(name) + 2, std::max(20, kBreadcrumbMaxWidth - used));
    m_fileLabel->setFixedWidth(width);
    m_fileLabel->setText(metrics.elidedText(name, Qt::ElideMiddle, width));
}

// Fills the whole bar on each paint, since automatic background filling is switched off in the
// constructor.
void ViewerToolbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppPalette::slate());
}

bool ViewerToolbar::isEmptySpaceAt(const QPoint &position) const
{
    // childAt() also finds nothing outside the bar, so without this test such a point would count
    // as empty.
    if (!rect().contains(position))
        return false;
    // Any control, enabled or not, and a control group's own padding and spacing (the browse-mode
    // switch is one widget; previous and next are a pair 2 apart) are not empty space. The texts
    // and dividers let presses through to the bar.
    if (childAt(position))
        return false;
    // No widget covers the gap between the two buttons, so childAt() returns null there; the
    // united rectangle takes it in.
    const QRect steps = m_previous->geometry().united(m_next->geometry());
    return !steps.contains(position);
}

void ViewerToolbar::mousePressEvent(QMouseEvent *event)
{
    // Presses that no enabled control took reach the bar; only its empty parts move the window.
    if (event->button() == Qt::LeftButton && isEmptySpaceAt(event->position().toPoint())) {
        // windowHandle() is null until the window has a native counterpart. The press is then
        // still accepted and announced, without a move.
        if (QWindow *handle = window()->windowHandle())
            handle->startSystemMove();
        emit windowMoveStarted();
        event->accept();
        return;
    }
    event->accept(); // a press on a disabled control ends here, not in the window behind
}

// Uses the same test as a press, so a quick second click on a disabled button or in a group's
// padding does not resize the window.
void ViewerToolbar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isEmptySpaceAt(event->position().toPoint())) {
        QWidget *top = window();
        if (top->isMaximized())
            top->showNormal();
        else
            top->showMaximized();
        event->accept();
        return;
    }
    // Accepted for the same reason as a press: it must not travel on to the parent widget.
    event->accept();
}

} // namespace mirvak
