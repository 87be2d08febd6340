/*
 * Checks a settings store backed by a JSON file. Changes show in memory at once and emit a signal;
 * they reach the file on flush or when the store is destroyed, and a new store on the same path
 * reads them back.
 */
#include "platform/DefaultsStore.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

class DefaultsStoreTest : public ::testing::Test
{
protected:
    QTemporaryDir directory;
    // The subfolder does not exist at first. A store creates it when it saves, so a store must
    // have saved before writeFile can open the file.
    QString path() const { return directory.filePath(QStringLiteral("MIRVAK.qx/settings.json")); }

    void writeFile(const QByteArray &bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(DefaultsStoreTest, ValuesKeepTheirTypesInTheFileAndAChangeIsAnnounced)
{
    {
        DefaultsStore store(path());
        QSignalSpy changed(&store, &DefaultsStore::changed);
        store.setValue(QStringLiteral("zoomStep"), 40);
        store.setValue(QStringLiteral("stickyZoom"), true);
        store.setValue(QStringLiteral("AppleLanguages"), QStringList{QStringLiteral("en")});
        store.setValue(QStringLiteral("gone"), 1);
        store.remove(QStringLiteral("gone"));
        // Four calls of setValue and one of remove.
        EXPECT_EQ(changed.count(), 5);
        EXPECT_EQ(store.value(QStringLiteral("zoomStep")), QVariant(40)); // at once, from memory
    } // the end of the store writes what is pending

    const DefaultsStore relaunched(path());
    // The value was set as an int, but Qt turns a whole JSON number into a 64-bit integer when
    // reading it back.
    EXPECT_EQ(relaunched.value(QStringLiteral("zoomStep")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(relaunched.value(QStringLiteral("zoomStep")).toInt(), 40);
    EXPECT_EQ(relaunched.value(QStringLiteral("stickyZoom")), QVariant(true));
    EXPECT_EQ(relaunched.value(QStringLiteral("AppleLanguages")).toStringList(),
              QStringList{QStringLiteral("en")});
    EXPECT_FALSE(relaunched.contains(QStringLiteral("gone")));
}

TEST_F(DefaultsStoreTest, ReloadTakesAChangeMadeByAnotherProgram)
{
    DefaultsStore store(path());
    store.setValue(QStringLiteral("zoomStep"), 25);
    // Gets the pending 25 onto disk first, so that no later write can replace the 60 put there by
    // hand.
    store.flush();
    writeFile("{ \"zoomStep\": 60 }");
    store.reload();
    EXPECT_EQ(store.value(QStringLiteral("zoomStep")).toInt(), 60);
}

TEST_F(DefaultsStoreTest, AMissingOrDamagedFileReadsAsNoSettings)
{
    EXPECT_FALSE(DefaultsStore(path()).contains(QStringLiteral("zoomStep")));
    // The temporary store ends with this statement, and its destructor writes the file.
    DefaultsStore(path()).setValue(QStringLiteral("x"), 1); // makes the folder
    // Covers text that is not JSON, valid JSON whose top level is not an object, and an empty
    // file.
    for (const QByteArray &bytes : {QByteArray("not json"), QByteArray("[1, 2]"), QByteArray()}) {
        writeFile(bytes);
        EXPECT_TRUE(DefaultsStore(path()).value(QStringLiteral("x")).isNull()) << bytes.constData();
    }
}

} // namespace
} // namespace mirvak
