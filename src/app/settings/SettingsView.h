#pragma once
// The settings window: one form over the preferences and the interface language.
//
// Each preference control shows the preference object's published value and never sets it
// directly: a user change writes the new value into the preference object's defaults store and
// then has the object re-read it, so changes made elsewhere (the header bar's sort menu, another
// writer) show here at once. The interface language is not a preference: the form reads and
// writes its override ("AppleLanguages") in the same store itself, and the running program keeps
// its language until the next start. Opening the form writes nothing.
//
// Controls carry object names for tests and accessibility: the defaults key they write
// ("zoomStep", "imageSortField", ...) and "language" for the language picker. Main thread only.

#include "images/PreferenceEnums.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace mirvak {

class AppPreferences;
class DefaultsStore;

class SettingsView : public QWidget
{
    Q_OBJECT
public:
    // The language picker's tags in its order: "system" and the five language codes.
    static QStringList languageTags();

    // The language to start the picker with: the first of the five codes that the stored override
    // picks, or "system" when the override is absent, malformed, empty or picks none.
    static QString initialLanguage(const DefaultsStore &defaults);

    // "system" removes the override; any other tag stores a list holding that tag alone.
    static void applyLanguage(DefaultsStore &defaults, const QString &tag);

    explicit SettingsView(AppPreferences *preferences, QWidget *parent = nullptr);

    // The picker's current tag.
    QString language() const { return m_language; }

private:
    QWidget *buildLanguageSection();
    QWidget *buildImagesSection();
    QWidget *buildNavigationSection();
    QWidget *buildApplicationSection();

    QSpinBox *makeStepper(const char *key, const char *label, int minimum, int maximum, int step,
                          const QString &suffix, int minimumTextWidth);
    QCheckBox *makeToggle(const char *key, const char *label);
    QComboBox *makePicker(const char *key, const char *label);

    // Writes an integer or Boolean under `key`, then has the preferences re-read the store.
    void store(const char *key, const QVariant &value);

    // Shows the published values in every control without writing anything.
    void showPreferences();

    AppPreferences *m_preferences;
    QString m_language;

    QComboBox *m_languagePicker = nullptr;
    QSpinBox *m_zoomStep = nullptr;
    QComboBox *m_sortField = nullptr;
    QComboBox *m_sortDirection = nullptr;
    QComboBox *m_dynamicRange = nullptr;
    QCheckBox *m_preload = nullptr;
    QCheckBox *m_stickyZoom = nullptr;
    QSpinBox *m_navigationInterval = nullptr;
    QSpinBox *m_jumpDistance = nullptr;
    QCheckBox *m_quitOnLastWindowClosed = nullptr;
    QCheckBox *m_hideTitleBar = nullptr;
};

} // namespace mirvak
