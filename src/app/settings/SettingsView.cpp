/*
 * Lays out four sections of controls and keeps them in step with the preference object. Most edits
 * pass through store(), while the dynamic range goes through the preference object's setter and
 * the language through applyLanguage(). The object's change signals lead to showPreferences(),
 * which sets the preference controls with their signals blocked, so a refresh does not turn into
 * another write. The sections must be built before the first refresh, because it uses their
 * controls without null checks.
 */
#include "app/settings/SettingsView.h"

#include "images/AppPreferences.h"
#include "platform/DefaultsStore.h"
#include "platform/Localization.h"
#include "platform/Translations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace mirvak {
namespace {

constexpr int kFormWidth = 580;
constexpr int kPickerWidth = 160;
// Added to a stepper's text width to leave room for its arrow buttons.
constexpr int kStepperArrowsWidth = 40;

// One item of the language picker. The "system" entry has to stay first in the table:
// initialLanguage() skips one entry to reach the real language codes, and selectData() falls back
// to index 0.
struct LanguageChoice {
    const char *text;
    const char *tag;
    // True when `text` is a key to look up at run time, false when it is UTF-8 text to show as it
    // stands.
    bool localizedText;
};

// Language names are shown in their own language and never translated.
constexpr LanguageChoice kLanguageChoices[] = {
    {localizationKey("System default"), "system", true},
    {"繁體中文", "zh-Hant", false},
    {"简体中文", "zh-Hans", false},
    {"English", "en", false},
    {"日本語", "ja", false},
    {"廣東話（繁體）", "yue-Hant", false},
};

// A secondary-style note; `caption` makes it smaller as well.
QLabel *makeNote(const QString &text, bool caption, QWidget *parent)
{
    auto *note = new QLabel(text, parent);
    // Wrapping makes the note's height depend on its width, which the constructor takes into
    // account when it fixes the window's height.
    note->setWordWrap(true);
    note->setTextFormat(Qt::PlainText);
    note->setForegroundRole(QPalette::PlaceholderText);
    if (caption) {
        QFont font = note->font();
        // The fractional size is kept: 10 points become 8.5.
        font.setPointSizeF(font.pointSizeF() * 0.85);
        note->setFont(font);
    }
    return note;
}

// A form row: the label on the left, the control at the row's trailing edge.
void addRow(QFormLayout *form, const QString &label, QWidget *control)
{
    // Created without a parent; the form takes it over in addRow(), and the row layout moves
    // `control` into it from whatever parent it had.
    auto *trailing = new QWidget;
    auto *row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(control);
    // Set for the language and dynamic range pickers here; steppers and the other pickers already
    // carry the same name from their factory.
    control->setAccessibleName(label);
    auto *title = new QLabel(label);
    title->setTextFormat(Qt::PlainText);
    title->setBuddy(control);
    form->addRow(title, trailing);
}

// Returns the section's form and hands its group box out through `box`, which must not be null.
// The box belongs to `parent` and the form to the box, so the caller deletes neither.
QFormLayout *makeSection(const QString &title, QWidget *parent, QGroupBox **box)
{
    *box = new QGroupBox(title, parent);
    auto *form = new QFormLayout(*box);
    // Lets the container made by addRow() fill the rest of the row, which gives its stretch the
    // room to push the control to the edge.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    return form;
}

// Selects the item that carries `data`, or the first item when none does: in the language picker
// "ja" is found at index 4, while an unknown tag gives -1 and so index 0. Signals are blocked, so
// listeners do not take this for a change.
void selectData(QComboBox *picker, const QString &data)
{
    const QSignalBlocker blocker(picker);
    picker->setCurrentIndex(std::max(0, picker->findData(data)));
}

} // namespace

// Reads the same table that fills the picker, so a tag's position here is also its item index
// there.
QStringList SettingsView::languageTags()
{
    QStringList tags;
    for (const LanguageChoice &choice : kLanguageChoices)
        tags.append(QString::fromLatin1(choice.tag));
    return tags;
}

QString SettingsView::initialLanguage(const DefaultsStore &defaults)
{
    const std::optional<QStringList> preferences = Translations::languageOverride(
        defaults.value(QString::fromLatin1(Translations::languageOverrideKey)));
    // No usable override means that the program follows the system's languages.
    if (!preferences)
        return QStringLiteral("system");
    // Drops "system", which is not a language code and must not take part in the matching.
    const QStringList codes = languageTags().mid(1);
    const QString chosen = Translations::preferredLocalization(codes, *preferences);
    return chosen.isEmpty() ? QStringLiteral("system") : chosen;
}

void SettingsView::applyLanguage(DefaultsStore &defaults, const QString &tag)
{
    const QString key = QString::fromLatin1(Translations::languageOverrideKey);
    // "system" is expressed by the missing key, not by a stored value, because a stored override
    // is read as a list of language codes. initialLanguage() turns the missing key back into
    // "system".
    if (tag == QLatin1String("system"))
        defaults.remove(key);
    else
        defaults.setValue(key, QStringList{tag});
}

// `preferences` must not be null, and its defaults store is read already in the initializer list.
// Qt::Window makes the form a top-level window even when it has a parent.
SettingsView::SettingsView(AppPreferences *preferences, QWidget *parent)
    : QWidget(parent, Qt::Window), m_preferences(preferences),
      m_language(initialLanguage(*preferences->defaults()))
{
    setWindowTitle(localized("Settings"));
    auto *layout = new QVBoxLayout(this);
    // The order of these calls is the order of the sections from top to bottom.
    layout->addWidget(buildLanguageSection());
    layout->addWidget(buildImagesSection());
    layout->addWidget(buildNavigationSection());
    layout->addWidget(buildApplicationSection());

    // Has to follow the four build calls, which create the controls it fills.
    showPreferences();
    // One handler serves all these signals: it ignores the new value and reads the published
    // values again, so a change to one preference refreshes the others as well.
    const auto refresh = [this] { showPreferences(); };
    connect(m_preferences, &AppPreferences::zoomStepPercentChanged, this, refresh);
    connect(m_preferences, &AppPreferences::imageSortFieldChanged, this, refresh);
    connect(m_preferences, &AppPreferences::imageSortDirectionChanged, this, refresh);
    connect(m_preferences, &AppPreferences::imageDynamicRangeChanged, this, refresh);
    connect(m_preferences, &AppPreferences::preloadAdjacentImagesChanged, this, refresh);
    connect(m_preferences, &AppPreferences::stickyZoomChanged, this, refresh);
    connect(m_preferences, &AppPreferences::navigationIntervalMillisecondsChanged, this, refresh);
    connect(m_preferences, &AppPreferences::navigationJumpDistanceChanged, this, refresh);
    connect(m_preferences, &AppPreferences::quitOnLastWindowClosedChanged, this, refresh);
    connect(m_preferences, &AppPreferences::hideTitleBarChanged, this, refresh);

    // Fixed width; the height follows the content and never grows.
    setFixedWidth(kFormWidth);
    // Measured last, when the controls hold their texts. With wrapped notes the height is the one
    // needed at 580 pixels; the plain size hint could belong to another width.
    setFixedHeight(hasHeightForWidth() ? heightForWidth(kFormWidth) : sizeHint().height());
}

QWidget *SettingsView::buildLanguageSection()
{
    QGroupBox *box = nullptr;
    QFormLayout *form = makeSection(QString(), this, &box);

    // Not made with makePicker(), whose handler would store a plain text and reload the
    // preferences; the language is stored as a list and is not one of them.
    m_languagePicker = new QComboBox(box);
    m_languagePicker->setObjectName(QStringLiteral("language"));
    for (const LanguageChoice &choice : kLanguageChoices) {
        const QString text = choice.localizedText ? localized(choice.text) : QString::fromUtf8(choice.text);
        m_languagePicker->addItem(text, QString::fromLatin1(choice.tag));
    }
    selectData(m_languagePicker, m_language);
    // activated() comes from the user's choice, not from selectData(), and also when the current
    // item is chosen again.
    connect(m_languagePicker, &QComboBox::activated, this, [this](int index) {
        const QString tag = m_languagePicker->itemData(index).toString();
        // Choosing the shown language again must not write. An override that lists several
        // languages would otherwise be cut down to one.
        if (tag == m_language)
            return;
        m_language = tag;
        applyLanguage(*m_preferences->defaults(), tag);
    });
    addRow(form, localized("Language"), m_languagePicker);
    form->addRow(makeNote(localized("Restart MIRVAK.qx to apply the language change."), true, box));
    return box;
}

QWidget *SettingsView::buildImagesSection()
{
    QGroupBox *box = nullptr;
    QFormLayout *form = makeSection(localized("Images"), this, &box);

    // Whole percents from 1 to 100. The box is at least 48 + 40 = 88 pixels wide.
    m_zoomStep = makeStepper(AppPreferences::zoomStepKey, localizationKey("Zoom step"), 1, 100, 1,
                             QStringLiteral("%"), 48);
    addRow(form, localized("Zoom step"), m_zoomStep);

    m_sortField = makePicker(AppPreferences::imageSortFieldKey, localizationKey("Sort by"));
    // The item data is the text that gets stored and the label is just for display, so a
    // translation cannot change what is written.
    m_sortField->addItem(localized("File Name"), storedText(ImageSortField::name));
    m_sortField->addItem(localized("Date Modified"), storedText(ImageSortField::modificationDate));
    addRow(form, localized("Sort by"), m_sortField);

    m_sortDirection = makePicker(AppPreferences::imageSortDirectionKey, localizationKey("Sort order"));
    m_sortDirection->addItem(localized("Ascending"), storedText(SortDirection::ascending));
    m_sortDirection->addItem(localized("Descending"), storedText(SortDirection::descending));
    addRow(form, localized("Sort order"), m_sortDirection);

    // Built by hand with the same naming and width as makePicker(), because that handler would
    // write through store() and this choice goes through the preference object's setter.
    m_dynamicRange = new QComboBox(box);
    m_dynamicRange->setObjectName(QString::fromLatin1(AppPreferences::imageDynamicRangeKey));
    m_dynamicRange->setFixedWidth(kPickerWidth);
    m_dynamicRange->addItem(localized("Standard"), storedText(ImageDynamicRange::standard));
    m_dynamicRange->addItem(localized("Constrained High"), storedText(ImageDynamicRange::constrainedHigh));
    m_dynamicRange->addItem(localized("High"), storedText(ImageDynamicRange::high));
    connect(m_dynamicRange, &QComboBox::activated, this, [this](int index) {
        // The preference object stores this one itself, then reloads.
        if (const auto range = imageDynamicRangeFromText(m_dynamicRange->itemData(index).toString()))
            m_preferences->setImageDynamicRange(*range);
    });
    addRow(form, localized("Dynamic Range"), m_dynamicRange);
    return box;
}

QWidget *SettingsView::buildNavigationSection()
{
    QGroupBox *box = nullptr;
    QFormLayout *form = makeSection(localized("Navigation"), this, &box);

    // A check box carries its own label, so it takes the whole row and does not go through
    // addRow().
    m_preload =
        makeToggle(AppPreferences::preloadAdjacentImagesKey, localizationKey("Preload adjacent images"));
    form->addRow(m_preload);

    m_stickyZoom = makeToggle(AppPreferences::stickyZoomKey, localizationKey("Sticky zoom"));
    m_stickyZoom->setToolTip(
        localized("Keep zoom and pan position when changing images. Changing this default "
                  "also updates all open windows."));
    form->addRow(m_stickyZoom);

    // Zero is allowed here; the arrows move by 10, up to 500.
    m_navigationInterval =
        makeStepper(AppPreferences::navigationIntervalKey, localizationKey("Navigation speed"), 0, 500, 10,
                    QStringLiteral(" ms"), 64);
    addRow(form, localized("Navigation speed"), m_navigationInterval);

    // The step of 5 applies to the arrows. A typed value such as 7 lies within the range and is
    // stored as it is.
    m_jumpDistance = makeStepper(AppPreferences::navigationJumpDistanceKey, localizationKey("Jump distance"),
                                 5, 250, 5, QString(), 48);
    addRow(form, localized("Jump distance"), m_jumpDistance);
    return box;
}

QWidget *SettingsView::buildApplicationSection()
{
    QGroupBox *box = nullptr;
    QFormLayout *form = makeSection(localized("Application"), this, &box);

    // Shown at full size, unlike the language note.
    form->addRow(makeNote(localized("重新開啟時，自動返回上次瀏覽的相片。"), false, box));
    m_quitOnLastWindowClosed = makeToggle(AppPreferences::quitOnLastWindowClosedKey,
                                          localizationKey("Quit when last window is closed"));
    form->addRow(m_quitOnLastWindowClosed);
    m_hideTitleBar = makeToggle(AppPreferences::hideTitleBarKey, localizationKey("Hide window title bar"));
    form->addRow(m_hideTitleBar);
    return box;
}

// Makes a number box that stores its value under `key`. The handler keeps the `key` pointer, not a
// copy of the text, so the string must live as long as the box; the key constants do. The same
// holds for makeToggle() and makePicker().
QSpinBox *SettingsView::makeStepper(const char *key, const char *label, int minimum, int maximum, int step,
                                    const QString &suffix, int minimumTextWidth)
{
    // The window is a temporary parent: addRow() moves the box into its row.
    auto *stepper = new QSpinBox(this);
    stepper->setObjectName(QString::fromLatin1(key));
    stepper->setAccessibleName(localized(label));
    // Must come before the connection below. A new box holds 0, so a range that starts at 1 or 5
    // moves the value and emits valueChanged; with the handler connected, building the form would
    // overwrite the stored setting.
    stepper->setRange(minimum, maximum);
    stepper->setSingleStep(step);
    stepper->setSuffix(suffix);
    // Plain digits as printf's %lld writes them, whatever the user's locale.
    stepper->setLocale(QLocale::c());
    stepper->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Typed digits are stored once the entry is finished, not one keystroke at a time.
    stepper->setKeyboardTracking(false);
    // The value text gets at least `minimumTextWidth`; the rest is room for the arrows.
    stepper->setMinimumWidth(minimumTextWidth + kStepperArrowsWidth);
    stepper->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // valueChanged also fires for setValue(), not just for the user, which is why
    // showPreferences() has to block the box's signals.
    connect(stepper, &QSpinBox::valueChanged, this,
            [this, key, minimum, maximum](int value) { store(key, std::clamp(value, minimum, maximum)); });
    return stepper;
}

QCheckBox *SettingsView::makeToggle(const char *key, const char *label)
{
    auto *toggle = new QCheckBox(localized(label), this);
    toggle->setObjectName(QString::fromLatin1(key));
    // clicked() is used instead of toggled() because setChecked() does not emit it, so a refresh
    // cannot reach store().
    connect(toggle, &QCheckBox::clicked, this, [this, key](bool checked) { store(key, checked); });
    return toggle;
}

QComboBox *SettingsView::makePicker(const char *key, const char *label)
{
    auto *picker = new QComboBox(this);
    picker->setObjectName(QString::fromLatin1(key));
    picker->setAccessibleName(localized(label));
    picker->setFixedWidth(kPickerWidth);
    // The handler takes the item's data, not its translated label, and activated() stays silent
    // when selectData() changes the index.
    connect(picker, &QComboBox::activated, this,
            [this, key, picker](int index) { store(key, picker->itemData(index).toString()); });
    return picker;
}

// The value goes into the store first and is read back second; in the other order the preference
// object would reload the old value and the controls would lag one change behind.
void SettingsView::store(const char *key, const QVariant &value)
{
    m_preferences->defaults()->setValue(QString::fromLatin1(key), value);
    m_preferences->reload();
}

// Copies the published preferences into the controls. The language picker is left out, since its
// value lives in m_language and not in the preference object.
void SettingsView::showPreferences()
{
    {
        // Without the blocker, setValue() would emit valueChanged and write to the store during a
        // refresh. It also matters for limits: a published 300 would show as 100 in this box, and
        // that clipped number must not be written back.
        const QSignalBlocker blocker(m_zoomStep);
        m_zoomStep->setValue(m_preferences->zoomStepPercent());
    }
    selectData(m_sortField, storedText(m_preferences->imageSortField()));
    selectData(m_sortDirection, storedText(m_preferences->imageSortDirection()));
    selectData(m_dynamicRange, storedText(m_preferences->imageDynamicRange()));
    // Pairs each check box with its published value, so a new toggle needs an entry here as well
    // as a change signal connected in the constructor.
    for (const auto &[toggle, value] :
         {std::pair{m_preload, m_preferences->preloadAdjacentImages()},
          std::pair{m_stickyZoom, m_preferences->stickyZoom()},
          std::pair{m_quitOnLastWindowClosed, m_preferences->quitOnLastWindowClosed()},
          std::pair{m_hideTitleBar, m_preferences->hideTitleBar()}}) {
        // Keeps toggled() from reaching any listener; the store handler listens to clicked() and
        // would not run anyway.
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(value);
    }
    {
        // Blocked for the same reason as the zoom step: this box also writes on valueChanged.
        const QSignalBlocker blocker(m_navigationInterval);
        m_navigationInterval->setValue(m_preferences->navigationIntervalMilliseconds());
    }
    {
        const QSignalBlocker blocker(m_jumpDistance);
        m_jumpDistance->setValue(m_preferences->navigationJumpDistance());
    }
}

} // namespace mirvak
