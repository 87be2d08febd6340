/*
 * Checks how settings travel from a JSON file through DefaultsStore into AppPreferences, and how
 * changes are published as signals. Each test builds a store over a file in a temporary directory
 * and then preferences over that store, so the file has to be in place before both. Bad stored
 * values are replaced or clamped when read, but stay as they are in the store. After an outside
 * change to the file the store is reloaded first and the preferences second. The RAW setting
 * stands apart: it is read at construction and afterwards changes through its setter.
 */
#include "images/AppPreferences.h"

#include "platform/DefaultsStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace mirvak {
namespace {

// Every published value as one comparable record, so a test can state a whole expected state.
struct Snapshot {
    // The order of these fields is part of the contract: of() and the expected records fill them
    // by position. Several neighbours share a type, so two swapped bools would compile and compare
    // the wrong settings.
    bool showRAW;
    int zoomStep;
    ImageSortField sortField;
    SortDirection sortDirection;
    ImageDynamicRange dynamicRange;
    int interval;
    int jumpDistance;
    bool preload;
    bool stickyZoom;
    bool quitOnLastWindowClosed;
    bool hideTitleBar;

    // The getters must be listed in field order. A new setting has to be added here and in each
    // expected record; left out at the end of both, it would be zero on both sides and compare
    // equal unnoticed.
    static Snapshot of(const AppPreferences &p)
    {
        return {p.showRAW(),
                p.zoomStepPercent(),
                p.imageSortField(),
                p.imageSortDirection(),
                p.imageDynamicRange(),
                p.navigationIntervalMilliseconds(),
                p.navigationJumpDistance(),
                p.preloadAdjacentImages(),
                p.stickyZoom(),
                p.quitOnLastWindowClosed(),
                p.hideTitleBar()};
    }
    bool operator==(const Snapshot &) const = default;
};

// Each test gets a new temporary directory, so settings.json does not exist until the test, or a
// store it creates, writes it.
class AppPreferencesTest : public ::testing::Test
{
protected:
    QString path(const QString &name = QStringLiteral("settings.json")) const
    {
        return directory.filePath(name);
    }

    // A store over a file written beforehand, as a launch finds it on disk.
    std::unique_ptr<DefaultsStore> storeWithFile(const QJsonObject &contents, const QString &name)
    {
        QFile file(path(name));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a store.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(contents).toJson());
        // Closing flushes the buffered text to disk; the store created next would otherwise risk
        // finding an empty or partial file.
        file.close();
        return std::make_unique<DefaultsStore>(path(name));
    }

    QTemporaryDir directory;
    // Numbers the files of the table test, so that no case sees what an earlier one stored.
    int fileCounter = 0;
};

TEST_F(AppPreferencesTest, AnEmptyDatabaseGivesTheDefaults)
{
    DefaultsStore store(path());
    AppPreferences preferences(&store);
    // By position: RAW shown, zoom step 25 percent, sorted by name ascending, constrained high
    // range, interval 80 ms, jump distance 25, preloading on, and the last three switches off.
    const Snapshot expected{true,
                            25,
                            ImageSortField::name,
                            SortDirection::ascending,
                            ImageDynamicRange::constrainedHigh,
                            80,
                            25,
                            true,
                            false,
                            false,
                            false};
    EXPECT_EQ(Snapshot::of(preferences), expected);
    // The default range already asks for HDR decoding, although it is the constrained one.
    EXPECT_EQ(decodeMode(preferences.imageDynamicRange()), ImageDecodeMode::hdr);
    // Neither constructing the preferences nor reading all their values may create the file.
    EXPECT_FALSE(QFile::exists(path())) << "reading writes nothing back";
}

TEST_F(AppPreferencesTest, EachKeyQualifiesAndClampsItsStoredValue)
{
    using Read = std::function<QVariant(const AppPreferences &)>;
    // The readers return QVariant so that one table can hold numbers, enums and switches. For the
    // zoom step, fractions are cut off first: 12.7 gives 12, while 0.5 becomes 0 and so falls back
    // to 25. Values below 1 take the default, values above 100 become 100, and text or true are
    // not numbers here.
    const Read zoom = [](const AppPreferences &p) { return QVariant(p.zoomStepPercent()); };
    // Zero is a valid interval, unlike a zero zoom step. A negative one gives the default of 80,
    // anything above 500 becomes 500, and 250.9 is cut to 250.
    const Read interval = [](const AppPreferences &p) {
        return QVariant(p.navigationIntervalMilliseconds());
    };
    // Here numbers are clamped at both ends: 1 and -10 become 5, and 1000 becomes 250. Only a
    // value that is not a number, such as the text 30, gives the default of 25.
    const Read jump = [](const AppPreferences &p) { return QVariant(p.navigationJumpDistance()); };
    // The enums are compared as int, which QVariant can compare without further help. Their stored
    // names must match exactly, so "HIGH" and the number 2 both give the constrained default.
    const Read range = [](const AppPreferences &p) { return QVariant(int(p.imageDynamicRange())); };
    // An unknown name such as "size", or one with different capitals, falls back to sorting by
    // name.
    const Read field = [](const AppPreferences &p) { return QVariant(int(p.imageSortField())); };
    const Read direction = [](const AppPreferences &p) { return QVariant(int(p.imageSortDirection())); };
    // This switch reads text differently from the others: the strings "false" and "NO" leave RAW
    // on. A stored false or a zero, whole or fractional, turns it off.
    const Read raw = [](const AppPreferences &p) { return QVariant(p.showRAW()); };
    // Here the text "false" does mean off, and "yes" means on.
    const Read preload = [](const AppPreferences &p) { return QVariant(p.preloadAdjacentImages()); };
    // Any number but zero counts as on, so 3 enables it; the text "0" means off.
    const Read sticky = [](const AppPreferences &p) { return QVariant(p.stickyZoom()); };
    const Read quit = [](const AppPreferences &p) { return QVariant(p.quitOnLastWindowClosed()); };
    // A stored null behaves like a missing key and gives the default, false.
    const Read hide = [](const AppPreferences &p) { return QVariant(p.hideTitleBar()); };
    const int high = int(ImageDynamicRange::high);
    // Also the default range, so it is what the rejected values in the table are expected to give.
    const int constrained = int(ImageDynamicRange::constrainedHigh);

    // One row is one launch with a single stored key. stored is a QJsonValue so that the number 0,
    // the text "0", false and null stay distinct in the file, as the differing results depend on
    // that.
    const struct {
        const char *key;
        QJsonValue stored;
        Read read;
        QVariant expected;
    } cases[] = {
        {"zoomStep", 0, zoom, 25},
        {"zoomStep", -3, zoom, 25},
        {"zoomStep", 150, zoom, 100},
        {"zoomStep", 1, zoom, 1},
        {"zoomStep", 12.7, zoom, 12},
        {"zoomStep", 0.5, zoom, 25},
        {"zoomStep", QStringLiteral("40"), zoom, 25},
        {"zoomStep", true, zoom, 25},
        {"zoomStep", 1e300, zoom, 100},
        {"navigationInterval", -1, interval, 80},
        {"navigationInterval", 0, interval, 0},
        {"navigationInterval", 900, interval, 500},
        {"navigationInterval", 250.9, interval, 250},
        {"navigationInterval", QStringLiteral("100"), interval, 80},
        {"navigationJumpDistance", 1, jump, 5},
        {"navigationJumpDistance", -10, jump, 5},
        {"navigationJumpDistance", 1000, jump, 250},
        {"navigationJumpDistance", 30, jump, 30},
        {"navigationJumpDistance", QStringLiteral("30"), jump, 25},
        {"imageDynamicRange", QStringLiteral("HIGH"), range, constrained},
        {"imageDynamicRange", QStringLiteral("high"), range, high},
        {"imageDynamicRange", QStringLiteral("standard"), range, int(ImageDynamicRange::standard)},
        {"imageDynamicRange", 2, range, constrained},
        {"imageSortField", QStringLiteral("modificationDate"), field, int(ImageSortField::modificationDate)},
        {"imageSortField", QStringLiteral("ModificationDate"), field, int(ImageSortField::name)},
        {"imageSortField", QStringLiteral("size"), field, int(ImageSortField::name)},
        {"imageSortDirection", QStringLiteral("descending"), direction, int(SortDirection::descending)},
        {"imageSortDirection", QStringLiteral("Descending"), direction, int(SortDirection::ascending)},
        {"mirvakShowRAW", false, raw, false},
        {"mirvakShowRAW", 0, raw, false},
        {"mirvakShowRAW", 1, raw, true},
        {"mirvakShowRAW", 0.0, raw, false},
        {"mirvakShowRAW", 2, raw, true},
        {"mirvakShowRAW", QStringLiteral("false"), raw, true},
        {"mirvakShowRAW", QStringLiteral("NO"), raw, true},
        {"preloadAdjacentImages", false, preload, false},
        {"preloadAdjacentImages", 0, preload, false},
        {"preloadAdjacentImages", QStringLiteral("false"), preload, false},
        {"preloadAdjacentImages", QStringLiteral("yes"), preload, true},
        {"stickyZoom", true, sticky, true},
        {"stickyZoom", 3, sticky, true},
        {"stickyZoom", QStringLiteral("0"), sticky, false},
        {"quitOnLastWindowClosed", true, quit, true},
        {"hideTitleBar", 1, hide, true},
        {"hideTitleBar", QJsonValue::Null, hide, false},
    };
    for (const auto &test : cases) {
        // Names the failing row in the output. The value is wrapped in an object because a
        // QJsonDocument cannot hold a bare number or string.
        SCOPED_TRACE(testing::Message() << test.key << " = "
                                        << QJsonDocument(QJsonObject{{QStringLiteral("v"), test.stored}})
                                               .toJson(QJsonDocument::Compact)
                                               .toStdString());
        const QString name = QStringLiteral("case%1.json").arg(++fileCounter);
        // The file holds this one key, so the value read cannot be influenced by another setting.
        const auto store = storeWithFile(QJsonObject{{QString::fromLatin1(test.key), test.stored}}, name);
        AppPreferences preferences(store.get());
        EXPECT_EQ(test.read(preferences), test.expected);
        // The stored value is left as it was.
        EXPECT_EQ(QJsonValue::fromVariant(store->value(QString::fromLatin1(test.key))), test.stored);
    }
}

TEST_F(AppPreferencesTest, SettingsKeepTheirTypesAcrossARelaunch)
{
    {
        // The inner scope ends this store's life before its file is copied.
        DefaultsStore store(path());
        // Each value written here differs from its default, so a setting lost on the way would
        // show up below as the default.
        store.setValue(QStringLiteral("mirvakShowRAW"), false);
        store.setValue(QStringLiteral("zoomStep"), 40);
        store.setValue(QStringLiteral("imageSortField"), QStringLiteral("modificationDate"));
        store.setValue(QStringLiteral("imageSortDirection"), QStringLiteral("descending"));
        store.setValue(QStringLiteral("imageDynamicRange"), QStringLiteral("standard"));
        store.setValue(QStringLiteral("navigationInterval"), 120);
        store.setValue(QStringLiteral("navigationJumpDistance"), 50);
        store.setValue(QStringLiteral("preloadAdjacentImages"), false);
        store.setValue(QStringLiteral("stickyZoom"), true);
        store.setValue(QStringLiteral("quitOnLastWindowClosed"), true);
        store.setValue(QStringLiteral("hideTitleBar"), true);
    }
    // A new process parses the file afresh; a copy under a new name makes sure nothing in this
    // process remembers the values written above.
    ASSERT_TRUE(QFile::copy(path(), path(QStringLiteral("relaunch.json"))));
    DefaultsStore relaunched(path(QStringLiteral("relaunch.json")));

    const struct {
        const char *key;
        QMetaType::Type type;
    } types[] = {
        {"mirvakShowRAW", QMetaType::Bool},
        {"zoomStep", QMetaType::LongLong},
        {"imageSortField", QMetaType::QString},
        {"imageSortDirection", QMetaType::QString},
        {"imageDynamicRange", QMetaType::QString},
        {"navigationInterval", QMetaType::LongLong},
        {"navigationJumpDistance", QMetaType::LongLong},
        {"preloadAdjacentImages", QMetaType::Bool},
        {"stickyZoom", QMetaType::Bool},
        {"quitOnLastWindowClosed", QMetaType::Bool},
        {"hideTitleBar", QMetaType::Bool},
    };
    for (const auto &entry : types) {
        const QVariant value = relaunched.value(QString::fromLatin1(entry.key));
        // The table lists whole numbers as LongLong, but a double is accepted for them as well;
        // the other types have to match exactly.
        const bool numeric = entry.type == QMetaType::LongLong;
        // JSON keeps numbers as numbers; whether Qt hands an integral one back as a 64-bit integer or a
        // double is its choice, and both are numbers to the preferences.
        EXPECT_TRUE(numeric ? (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double)
                            : value.typeId() == entry.type)
            << entry.key << " came back as " << value.typeName();
    }

    // Reads from the copied file alone, so the full record below proves the whole path from
    // writing to parsing.
    AppPreferences preferences(&relaunched);
    const Snapshot expected{false,
                            40,
                            ImageSortField::modificationDate,
                            SortDirection::descending,
                            ImageDynamicRange::standard,
                            120,
                            50,
                            false,
                            true,
                            true,
                            true};
    EXPECT_EQ(Snapshot::of(preferences), expected);
}

TEST_F(AppPreferencesTest, ReloadPublishesOnlyChangedValuesInItsOrder)
{
    DefaultsStore store(path());
    AppPreferences preferences(&store);
    QStringList published;
    const auto record = [&](const char *name) {
        // name is captured by copy because the parameter is gone once record returns, while
        // published is shared by reference so that all signals land in one ordered list. The
        // lambda takes no arguments, and Qt lets a slot ignore those a signal carries.
        return [&published, name] { published << QLatin1String(name); };
    };
    QObject::connect(&preferences, &AppPreferences::objectWillChange, record("will"));
    QObject::connect(&preferences, &AppPreferences::stickyZoomChanged, record("stickyZoom"));
    QObject::connect(&preferences, &AppPreferences::zoomStepPercentChanged, record("zoomStep"));
    QObject::connect(&preferences, &AppPreferences::imageSortFieldChanged, record("sortField"));
    QObject::connect(&preferences, &AppPreferences::imageSortDirectionChanged, record("sortDirection"));
    QObject::connect(&preferences, &AppPreferences::imageDynamicRangeChanged, record("dynamicRange"));
    QObject::connect(&preferences, &AppPreferences::navigationIntervalMillisecondsChanged,
                     record("interval"));
    QObject::connect(&preferences, &AppPreferences::navigationJumpDistanceChanged, record("jump"));
    QObject::connect(&preferences, &AppPreferences::preloadAdjacentImagesChanged, record("preload"));
    QObject::connect(&preferences, &AppPreferences::quitOnLastWindowClosedChanged, record("quit"));
    QObject::connect(&preferences, &AppPreferences::hideTitleBarChanged, record("hideTitleBar"));
    // Connected although it must stay silent: its absence from the list below shows that reload
    // does not touch the RAW setting.
    QObject::connect(&preferences, &AppPreferences::showRAWChanged, record("showRAW"));

    // Another program rewrites the file: nothing is published until the database is re-read.
    {
        // This store writes to a different file, which later takes the place of the first store's
        // file.
        DefaultsStore other(path(QStringLiteral("other.json")));
        other.setValue(QStringLiteral("hideTitleBar"), true);
        other.setValue(QStringLiteral("zoomStep"), 50);
        other.setValue(QStringLiteral("navigationJumpDistance"), 25); // equals the current value
        other.setValue(QStringLiteral("stickyZoom"), true);
        other.setValue(QStringLiteral("mirvakShowRAW"), false);
    }
    EXPECT_TRUE(published.isEmpty()) << "another store's writes are not this database's";
    // QFile::copy refuses to overwrite, so an existing file has to go first. The result is ignored
    // because the file may not exist yet.
    QFile::remove(path());
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("other.json")), path()));
    // The store must re-read the file before the preferences re-read the store, or they would
    // still see the old values.
    store.reload();
    preferences.reload();
    // Each change sends "will" and then its own signal. The order is that of the preferences, not
    // of the writes: hideTitleBar was written first but comes last. The jump distance of 25 equals
    // the current value and is left out.
    EXPECT_EQ(published, (QStringList{"will", "stickyZoom", "will", "zoomStep", "will", "hideTitleBar"}));
    EXPECT_TRUE(preferences.showRAW()) << "the RAW setting is read at construction only";

    published.clear();
    preferences.reload();
    // Writing the value already in force counts as no change, even though the key is set again.
    store.setValue(QStringLiteral("zoomStep"), 50); // the value already current
    preferences.reload();
    EXPECT_TRUE(published.isEmpty());

    // A write through the store reloads by itself; the writer's own reload then publishes nothing.
    store.setValue(QStringLiteral("imageSortDirection"), QStringLiteral("descending"));
    // The list was cleared and stayed empty, so these two entries come from the write alone,
    // before any call to reload.
    EXPECT_EQ(published, (QStringList{"will", "sortDirection"}));
    preferences.reload();
    EXPECT_EQ(published.size(), 2);
}

TEST_F(AppPreferencesTest, SetImageDynamicRangeStoresAndPublishesOnce)
{
    DefaultsStore store(path());
    AppPreferences preferences(&store);
    QSignalSpy spy(&preferences, &AppPreferences::imageDynamicRangeChanged);
    preferences.setImageDynamicRange(ImageDynamicRange::standard);
    EXPECT_EQ(store.value(QStringLiteral("imageDynamicRange")), QVariant(QStringLiteral("standard")));
    // ASSERT, because the next line reads the first recorded signal and there must be one.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<ImageDynamicRange>(), ImageDynamicRange::standard);
    // Setting the same range again must not publish a second time.
    preferences.setImageDynamicRange(ImageDynamicRange::standard);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(AppPreferencesTest, TheRawSettingChangesOnlyThroughItsSetterUntilTheNextLaunch)
{
    DefaultsStore store(path());
    AppPreferences preferences(&store);
    QSignalSpy spy(&preferences, &AppPreferences::showRAWChanged);

    // Puts the store and the preferences at odds: the store now says false, while the running
    // preferences keep true even after a reload.
    store.setValue(QStringLiteral("mirvakShowRAW"), false);
    preferences.reload();
    EXPECT_TRUE(preferences.showRAW());
    EXPECT_EQ(spy.count(), 0);
    // A temporary object over the same store plays the part of the next launch, since construction
    // is when this setting is read.
    EXPECT_FALSE(AppPreferences(&store).showRAW()) << "the next launch reads it";

    // Puts true back in the store first. Otherwise the false left over from above would satisfy
    // the last checks even if the setter wrote nothing.
    store.setValue(QStringLiteral("mirvakShowRAW"), true);
    preferences.setShowRAW(false);
    ASSERT_EQ(spy.count(), 1);
    // The signal carries the new value as its argument.
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    EXPECT_FALSE(preferences.showRAW());
    const QVariant stored = store.value(QStringLiteral("mirvakShowRAW"));
    // The setter has to store a real bool. The text "false" would read back as RAW on, as the
    // table test shows.
    EXPECT_EQ(stored.typeId(), QMetaType::Bool);
    EXPECT_FALSE(stored.toBool());
}

} // namespace
} // namespace mirvak
