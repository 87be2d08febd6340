/*
 * Checks a list of recently used files that lives in two places: the paths in a settings store,
 * and the published list that urls() returns. Noting a file changes the stored list straight away,
 * while urls() follows only when a delayed refresh has read the store, or when setURLs() is
 * called. A fake clock drives that delay, so the tests step through it to the millisecond without
 * waiting.
 */
#include "app/RecentDocuments.h"

#include "platform/DefaultsStore.h"
#include "support/FakeClock.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using std::chrono::milliseconds;

QUrl file(const QString &name)
{
    return QUrl::fromLocalFile(QStringLiteral("/photos/") + name);
}

class RecentDocumentsTest : public ::testing::Test
{
protected:
    // Declaration order matters from here on: the store needs the directory's path, and recents is
    // given the store's address and the clock. Destruction runs in reverse, so recents goes before
    // the store it points to.
    std::shared_ptr<FakeClock> clockHandle = std::make_shared<FakeClock>();
    FakeClock &clock = *clockHandle;
    QTemporaryDir directory;
    DefaultsStore store{directory.filePath(QStringLiteral("settings.json"))};
    RecentDocuments recents{&store, clockHandle};
};

TEST_F(RecentDocumentsTest, TheListKeepsTheTenMostRecentFilesOnce)
{
    for (int number = 1; number <= 12; ++number)
        recents.noteNewRecentDocument(file(QStringLiteral("P%1.JPG").arg(number)));
    // P5 is still among the ten kept (P12 to P3), so noting it again moves it to the front and
    // pushes nothing out. The result is P5, P12 to P6, P4, P3.
    recents.noteNewRecentDocument(file(QStringLiteral("P5.JPG")));
    QList<QUrl> expected{file(QStringLiteral("P5.JPG"))};
    for (int number = 12; number >= 3; --number) {
        if (number != 5)
            expected << file(QStringLiteral("P%1.JPG").arg(number));
    }
    expected.resize(10);
    EXPECT_EQ(recents.storedURLs(), expected);
    // Kept as paths in the store, most recent first.
    EXPECT_EQ(store.value(QString::fromLatin1(RecentDocuments::storeKey)).toStringList().first(),
              QStringLiteral("/photos/P5.JPG"));
}

TEST_F(RecentDocumentsTest, OnlyLocalAbsoluteFilesAreRecorded)
{
    recents.noteNewRecentDocument(QUrl(QStringLiteral("https://example.com/a.jpg")));
    recents.noteNewRecentDocument(QUrl::fromLocalFile(QStringLiteral("relative/a.jpg")));
    recents.noteNewRecentDocument(QUrl());
    EXPECT_TRUE(recents.storedURLs().isEmpty());
    // The path is cleaned before it is stored, so /photos/./x/../a.jpg becomes /photos/a.jpg and
    // one file cannot appear under two spellings.
    recents.noteNewRecentDocument(QUrl::fromLocalFile(QStringLiteral("/photos/./x/../a.jpg")));
    EXPECT_EQ(recents.storedURLs(), QList<QUrl>{file(QStringLiteral("a.jpg"))});
}

// The settings file can hold values of any type, so reading has to filter them. A lone text is not
// taken as a list of one, and of the six mixed entries only the first a.jpg and b.jpg remain, in
// their stored order.
TEST_F(RecentDocumentsTest, WhatTheStoreHoldsIsCheckedEntryByEntry)
{
    const QString key = QString::fromLatin1(RecentDocuments::storeKey);
    const struct {
        const char *name;
        QVariant stored;
        QList<QUrl> expected;
    } cases[] = {
        {"absent", QVariant(), {}},
        {"a text", QStringLiteral("/photos/a.jpg"), {}},
        {"a number", 7, {}},
        {"mixed entries",
         QVariantList{QStringLiteral("/photos/a.jpg"), 3, QStringLiteral("relative.jpg"), QString(),
                      QStringLiteral("/photos/a.jpg"), QStringLiteral("/photos/b.jpg")},
         {file(QStringLiteral("a.jpg")), file(QStringLiteral("b.jpg"))}},
    };
    for (const auto &c : cases) {
        store.setValue(key, c.stored);
        EXPECT_EQ(recents.storedURLs(), c.expected) << c.name;
    }
    QVariantList many;
    for (int number = 0; number < 30; ++number)
        many << QStringLiteral("/photos/%1.jpg").arg(number);
    // Written past noteNewRecentDocument(), so the limit has to hold on reading too.
    store.setValue(key, many);
    EXPECT_EQ(recents.storedURLs().size(), RecentDocuments::maximumCount);
}

TEST_F(RecentDocumentsTest, ABurstOfRefreshesPublishesOnceAfterTheLastDelay)
{
    QSignalSpy published(&recents, &RecentDocuments::urlsChanged);
    recents.noteNewRecentDocument(file(QStringLiteral("A.JPG")));
    recents.refresh();
    clock.advance(milliseconds(300));
    recents.noteNewRecentDocument(file(QStringLiteral("B.JPG")));
    recents.refresh();
    // Now at 600 ms. The first request alone would have published at 500 ms, but the second one,
    // made at 300 ms, restarted the wait, so publishing is due at 300 + 500 = 800 ms.
    clock.advance(milliseconds(300));
    EXPECT_EQ(published.count(), 0);
    EXPECT_TRUE(recents.urls().isEmpty());
    clock.advance(milliseconds(199));
    EXPECT_EQ(published.count(), 0);
    clock.advance(milliseconds(1));
    EXPECT_EQ(published.count(), 1);
    // The list read after the second request's delay.
    EXPECT_EQ(recents.urls(), (QList<QUrl>{file(QStringLiteral("B.JPG")), file(QStringLiteral("A.JPG"))}));
    EXPECT_FALSE(recents.isRefreshPending());

    // An equal list is not published again.
    recents.refresh();
    clock.advance(milliseconds(500));
    EXPECT_EQ(published.count(), 1);
}

TEST_F(RecentDocumentsTest, ClearingEmptiesTheStoreAndSettingPublishesAtOnce)
{
    recents.noteNewRecentDocument(file(QStringLiteral("A.JPG")));
    recents.refresh();
    clock.advance(milliseconds(500));
    ASSERT_EQ(recents.urls().size(), 1);
    // Created after the first publication, so it counts only what clearing causes.
    QSignalSpy published(&recents, &RecentDocuments::urlsChanged);
    recents.clearStored();
    recents.setURLs({});
    EXPECT_EQ(published.count(), 1);
    EXPECT_TRUE(recents.storedURLs().isEmpty());
    // This refresh reads the store again: had clearStored() left A.JPG there, it would come back
    // and be published a second time.
    recents.refresh();
    clock.advance(milliseconds(500));
    EXPECT_EQ(published.count(), 1);
    EXPECT_TRUE(recents.urls().isEmpty());
}

} // namespace
} // namespace mirvak
