/*
 * Drives the settings form through its real widgets and checks three things against each other:
 * the JSON file, the preference object and what the widgets show. The fixture stacks a store,
 * preferences, a spy on the store's changes and the form, and open() builds them from the file as
 * it stands, so a test prepares the file first. Checks of the file flush the store beforehand,
 * because it writes in the background. Widgets are found by object name, which is also the key
 * they write, except for the language picker.
 */
#include "app/settings/SettingsView.h"

#include "images/AppPreferences.h"
#include "platform/DefaultsStore.h"
#include "platform/Localization.h"
#include "platform/Translations.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace mirvak {
namespace {

class SettingsViewTest : public ::testing::Test
{
public:
    QString storePath() const { return directory.filePath(QStringLiteral("settings.json")); }

    // Builds the preference object and the form over the store file as it is now.
    void open()
    {
        // Each object is given a raw pointer to an earlier one, which fixes the order here. Tests
        // that open repeatedly reset the view first, so that the form does not outlive the store
        // and preferences it was built on.
        store = std::make_unique<DefaultsStore>(storePath());
        preferences = std::make_unique<AppPreferences>(store.get());
        // Connected before the form exists, so a write made while the form is being built is
        // counted too.
        writes = std::make_unique<QSignalSpy>(store.get(), &DefaultsStore::changed);
        view = std::make_unique<SettingsView>(preferences.get());
        view->show();
    }

    // Every key in the file, once the store's background write has landed.
    QStringList keysOnDisk() const
    {
        // There is no store until open() has run. Without the flush the file could still lack the
        // latest change.
        if (store)
            store->flush();
        QFile file(storePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().keys();
    }

    // What a later launch reads from the file.
    QVariant storedOnDisk(const QString &key) const
    {
        if (store)
            store->flush();
        // A fresh store has to load the file, so a value that exists only in the live store's
        // memory is not mistaken for a saved one.
        return DefaultsStore(storePath()).value(key);
    }

    // The type counts as well as the name: a widget with the right name but another class is
    // reported as missing.
    template <class T> T *control(const char *name) const
    {
        T *found = view->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Picks an entry the way the pop-up list does: highlight it, press Return.
    static void pick(QComboBox *picker, const QString &text)
    {
        // Matches the text as displayed, so callers pass a translated label wherever the entry is
        // translated.
        const int index = picker->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        picker->showPopup();
        QAbstractItemView *list = picker->view();
        // This only highlights the row; the Return key commits it. Setting the index on the combo
        // box itself would not emit the activation signal that a user's choice does.
        list->setCurrentIndex(picker->model()->index(index, 0));
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_EQ(picker->currentIndex(), index);
    }

    // The file written beforehand, as a launch finds it.
    void writeBeforehand(const QString &key, const QVariant &value)
    {
        // The temporary store is destroyed at the end of this statement, and the tests rely on its
        // write being in the file by then. Call it before open(), which reads the file.
        DefaultsStore(storePath()).setValue(key, value);
    }

    // Members are destroyed in reverse order: the form goes first, then the spy, the preferences
    // and the store, and the directory with the file last.
    QTemporaryDir directory;
    std::unique_ptr<DefaultsStore> store;
    std::unique_ptr<AppPreferences> preferences;
    std::unique_ptr<QSignalSpy> writes;
    std::unique_ptr<SettingsView> view;
};

// An integer that went through JSON can come back as a wider type than the one stored, so either
// width is accepted.
bool isInteger(const QVariant &value)
{
    return value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
}

TEST_F(SettingsViewTest, OpeningTheFormWritesNothing)
{
    writeBeforehand(QStringLiteral("AppleLanguages"), QStringList{QStringLiteral("zh-TW")});
    // Keeps the raw bytes, so that even rewriting the same setting in another form would be
    // noticed.
    const QByteArray before = [&] {
        QFile file(storePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    open();
    // Lets work queued by the form's construction run before the writes are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(writes->count(), 0);
    QFile file(storePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(SettingsViewTest, EachControlWritesItsKeyWithItsTypeAndThePreferencesFollow)
{
    // One row for each control: the user action, the value and type expected in the file, and a
    // check that the live preferences report the same change.
    struct Case {
        const char *key;
        std::function<void(SettingsViewTest &)> change;
        QVariant expected;
        std::function<bool(const AppPreferences &)> published;
    };
    const auto step = [](const char *name, int steps) {
        return [name, steps](SettingsViewTest &t) { t.control<QSpinBox>(name)->stepBy(steps); };
    };
    // The label is translated when the change runs, while the expected stored value is a fixed
    // word that does not depend on the language.
    const auto choose = [](const char *name, const char *text) {
        return [name, text](SettingsViewTest &t) { pick(t.control<QComboBox>(name), localized(text)); };
    };
    const auto click = [](const char *name) {
        return [name](SettingsViewTest &t) { t.control<QCheckBox>(name)->click(); };
    };
    // Every row starts from the defaults. The zoom step goes from 25 to 26, the interval from 80
    // down two steps of 10 to 60, and the jump distance from 25 up three steps of 5 to 40.
    // Preloading starts switched on and the other check boxes start off, so one click inverts
    // each.
    const Case cases[] = {
        {"zoomStep", step("zoomStep", 1), 26,
         [](const AppPreferences &p) { return p.zoomStepPercent() == 26; }},
        {"navigationInterval", step("navigationInterval", -2), 60,
         [](const AppPreferences &p) { return p.navigationIntervalMilliseconds() == 60; }},
        {"navigationJumpDistance", step("navigationJumpDistance", 3), 40,
         [](const AppPreferences &p) { return p.navigationJumpDistance() == 40; }},
        {"imageSortField", choose("imageSortField", "Date Modified"), QStringLiteral("modificationDate"),
         [](const AppPreferences &p) { return p.imageSortField() == ImageSortField::modificationDate; }},
        {"imageSortDirection", choose("imageSortDirection", "Descending"), QStringLiteral("descending"),
         [](const AppPreferences &p) { return p.imageSortDirection() == SortDirection::descending; }},
        {"imageDynamicRange", choose("imageDynamicRange", "Standard"), QStringLiteral("standard"),
         [](const AppPreferences &p) { return p.imageDynamicRange() == ImageDynamicRange::standard; }},
        {"preloadAdjacentImages", click("preloadAdjacentImages"), false,
         [](const AppPreferences &p) { return !p.preloadAdjacentImages(); }},
        {"stickyZoom", click("stickyZoom"), true, [](const AppPreferences &p) { return p.stickyZoom(); }},
        {"quitOnLastWindowClosed", click("quitOnLastWindowClosed"), true,
         [](const AppPreferences &p) { return p.quitOnLastWindowClosed(); }},
        {"hideTitleBar", click("hideTitleBar"), true,
         [](const AppPreferences &p) { return p.hideTitleBar(); }},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // Starts each row without a file. Otherwise the key written by the previous row would
        // still be there and the check for a single key would fail.
        QFile::remove(storePath());
        open();
        c.change(*this);

        const QVariant stored = storedOnDisk(QString::fromLatin1(c.key));
        // The type is checked separately because QVariant compares numbers by value across types,
        // so equality alone would not reveal a changed type.
        if (c.expected.typeId() == QMetaType::Int)
            EXPECT_TRUE(isInteger(stored)) << stored.typeName();
        else
            EXPECT_EQ(stored.typeId(), c.expected.typeId()) << stored.typeName();
        EXPECT_EQ(stored, c.expected);
        EXPECT_TRUE(c.published(*preferences));
        // Only that key was written.
        EXPECT_EQ(keysOnDisk(), QStringList{QString::fromLatin1(c.key)});
        // Drops the form before the next open() replaces the store and preferences under it.
        view.reset();
    }
}

TEST_F(SettingsViewTest, SteppersStopAtTheirBoundsAndMoveInTheirSteps)
{
    const struct {
        const char *name;
        int minimum;
        int maximum;
        int step;
        // Compared with the displayed text, so the unit suffix is covered as well as the number.
        const char *textAtMinimum;
    } cases[] = {
        {"zoomStep", 1, 100, 1, "1%"},
        {"navigationInterval", 0, 500, 10, "0 ms"},
        {"navigationJumpDistance", 5, 250, 5, "5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(storePath());
        writeBeforehand(QString::fromLatin1(c.name), c.minimum);
        open();
        auto *stepper = control<QSpinBox>(c.name);
        EXPECT_EQ(stepper->text(), QString::fromUtf8(c.textAtMinimum));
        // The value is already at its minimum and stays there, so no change may reach the store.
        stepper->stepBy(-1);
        EXPECT_EQ(writes->count(), 0) << "stepping below the minimum wrote something";
        stepper->stepBy(1);
        // One step up from the minimum: 1 + 1 = 2 for the zoom step, 0 + 10 = 10 for the interval
        // and 5 + 5 = 10 for the jump distance.
        EXPECT_EQ(storedOnDisk(QString::fromLatin1(c.name)), c.minimum + c.step);

        view.reset();
        // The read above has flushed the store, so no pending write can bring the old file back
        // after this removal.
        QFile::remove(storePath());
        writeBeforehand(QString::fromLatin1(c.name), c.maximum);
        open();
        control<QSpinBox>(c.name)->stepBy(1);
        EXPECT_EQ(writes->count(), 0) << "stepping above the maximum wrote something";
        EXPECT_EQ(preferences->defaults()->value(QString::fromLatin1(c.name)), c.maximum);
        view.reset();
    }
}

TEST_F(SettingsViewTest, ChangesMadeElsewhereShowAtOnceWithoutBeingWrittenBack)
{
    open();
    // Writes straight to the store, past the form, as another part of the program would.
    store->setValue(QStringLiteral("imageSortDirection"), QStringLiteral("descending"));
    store->setValue(QStringLiteral("zoomStep"), 40);
    store->setValue(QStringLiteral("stickyZoom"), true);
    EXPECT_EQ(control<QComboBox>("imageSortDirection")->currentData().toString(),
              QStringLiteral("descending"));
    EXPECT_EQ(control<QSpinBox>("zoomStep")->value(), 40);
    EXPECT_TRUE(control<QCheckBox>("stickyZoom")->isChecked());
    // One change for each of the three calls above. A widget that wrote its new value back would
    // raise the count.
    EXPECT_EQ(writes->count(), 3);
}

TEST_F(SettingsViewTest, TheLanguagePickerStartsFromTheStoredOverride)
{
    // The first language in the list that the form offers wins, so German is passed over for
    // Japanese. Chinese regions map to a script: Taiwan and Hong Kong to Hant, the mainland to
    // Hans. A list without a usable entry, or a value of the wrong shape, falls back to the system
    // choice.
    const struct {
        const char *name;
        QVariant stored;
        const char *expected;
    } cases[] = {
        {"no override", QVariant(), "system"},
        {"Taiwanese Chinese", QStringList{QStringLiteral("zh-TW")}, "zh-Hant"},
        {"Hong Kong Chinese", QStringList{QStringLiteral("zh-HK")}, "zh-Hant"},
        {"mainland Chinese", QStringList{QStringLiteral("zh-CN")}, "zh-Hans"},
        {"British English", QStringList{QStringLiteral("en-GB")}, "en"},
        {"Japanese", QStringList{QStringLiteral("ja")}, "ja"},
        {"Cantonese", QStringList{QStringLiteral("yue-HK")}, "yue-Hant"},
        {"German then Japanese", QStringList{QStringLiteral("de"), QStringLiteral("ja")}, "ja"},
        {"German only", QStringList{QStringLiteral("de")}, "system"},
        {"empty list", QStringList{}, "system"},
        {"a text instead of a list", QStringLiteral("en"), "system"},
        {"a number in the list", QVariantList{7}, "system"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(storePath());
        // An invalid variant stands for a missing key, which is a different case from the stored
        // empty list further down the table.
        if (c.stored.isValid())
            writeBeforehand(QStringLiteral("AppleLanguages"), c.stored);
        open();
        EXPECT_EQ(view->language(), QString::fromLatin1(c.expected));
        EXPECT_EQ(control<QComboBox>("language")->currentData().toString(), QString::fromLatin1(c.expected));
        view.reset();
    }
}

TEST_F(SettingsViewTest, ChoosingALanguageWritesOrRemovesTheOverrideOnly)
{
    open();
    auto *picker = control<QComboBox>("language");

    // Language entries are listed under their own names and are therefore not looked up through
    // localized(), unlike the system entry below.
    pick(picker, QStringLiteral("English"));
    EXPECT_EQ(view->language(), QStringLiteral("en"));
    // A list of texts that a later launch reads back as the override.
    EXPECT_EQ(Translations::languageOverride(storedOnDisk(QStringLiteral("AppleLanguages"))),
              QStringList{QStringLiteral("en")});
    // The running program keeps its language until the next start.
    EXPECT_EQ(localized("前往"), QStringLiteral("前往"));

    pick(picker, QStringLiteral("廣東話（繁體）"));
    EXPECT_EQ(storedOnDisk(QStringLiteral("AppleLanguages")).toStringList(),
              QStringList{QStringLiteral("yue-Hant")});

    // Taken after two real choices, so only the repeated choice that follows can change the count.
    const int writesBefore = int(writes->count());
    pick(picker, QStringLiteral("廣東話（繁體）"));
    EXPECT_EQ(writes->count(), writesBefore) << "choosing the same language again wrote it again";

    pick(picker, localized("System default"));
    EXPECT_EQ(view->language(), QStringLiteral("system"));
    // The checks below open their own stores on the file, so the removal has to be on disk first.
    store->flush();
    // The system choice removes the key instead of storing the word "system", so the next launch
    // finds no override.
    EXPECT_FALSE(DefaultsStore(storePath()).contains(QStringLiteral("AppleLanguages")));
    EXPECT_FALSE(DefaultsStore(storePath()).contains(QStringLiteral("zoomStep")));
}

TEST_F(SettingsViewTest, TheFormIsFixedInSize)
{
    open();
    EXPECT_EQ(view->minimumWidth(), 580);
    EXPECT_EQ(view->maximumWidth(), 580);
    EXPECT_EQ(view->minimumHeight(), view->maximumHeight());
    // The fixed height must still leave room for everything the layout holds; a smaller one would
    // cut controls off.
    EXPECT_GE(view->height(), view->layout()->minimumSize().height());
}

} // namespace
} // namespace mirvak
