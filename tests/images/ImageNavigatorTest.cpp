/*
 * Drives ImageNavigator over a FakeImageSource and checks what it lists, where a command leads and
 * when a folder is listed again. A test puts entries into source->listing, sets a current image or
 * asks for a target, and runs the event loop until the result has arrived. With holdsListings set,
 * requests wait for answerListing(), which opens a gap in which the sort order, the folder or its
 * contents can change. The fixture owns the settings, preferences, source and navigator, and
 * counts listingChanged signals, so tests can tell a needless update from a needed one.
 */
#include "images/ImageNavigator.h"

#include "images/AppPreferences.h"
#include "images/ImageNavigationCommand.h"
#include "platform/DefaultsStore.h"
#include "support/AwaitTask.h"
#include "support/FakeImageSource.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

using namespace mirvak::test;
using Command = ImageNavigationCommand;

ImageReference photo(const QString &name, const QString &folder = QStringLiteral("/photos"))
{
    return ImageReference::file(folder + QLatin1Char('/') + name);
}

// The path is built from the name, so two items with the same ids but different names differ in
// path as well. The identity tests rely on that.
ImageReference cameraItem(const QUuid &session, const QUuid &item, const QString &name)
{
    return ImageReference::camera({session, item, name, QStringLiteral("/DCIM/100OMSYS/") + name});
}

// Noon UTC, the given number of days after 1 May 2024: day(1) is 2 May. A higher number is a later
// date.
QDateTime day(int number)
{
    return QDateTime(QDate(2024, 5, 1).addDays(number), QTime(12, 0), QTimeZone::utc());
}

// IMG_0001.JPG ... IMG_<count>.JPG, listed newest first (the navigator sorts them by name).
QList<ImageEntry> folderOf(int count)
{
    // The number is padded to four digits, and both date and name rise with it. Since the list
    // runs downwards, the image at sorted position p is at index count - 1 - p here.
    QList<ImageEntry> entries;
    for (int number = count; number >= 1; --number)
        entries.append(
            {photo(QStringLiteral("IMG_%1.JPG").arg(number, 4, 10, QLatin1Char('0'))), day(number), 1000});
    return entries;
}

QStringList names(const QList<ImageEntry> &entries)
{
    QStringList result;
    for (const ImageEntry &entry : entries)
        result << entry.image.displayName();
    return result;
}

class ImageNavigatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsFolder.isValid());
        navigator = makeNavigator(source);
    }

    // Listings a test left waiting end here, so that no task is left suspended.
    void TearDown() override
    {
        // The condition does the work: answerListing() answers one waiting listing and returns
        // false once none is left.
        while (source->answerListing()) {
        }
        settle();
    }

    // An empty random function leaves the navigator to its own choice of numbers. The signal
    // counter belongs to the fixture, so it runs on when a test replaces the navigator.
    std::unique_ptr<ImageNavigator> makeNavigator(std::shared_ptr<FakeImageSource> over,
                                                  ImageNavigator::RandomIndex random = {})
    {
        auto made = std::make_unique<ImageNavigator>(over, &preferences, std::move(random));
        QObject::connect(made.get(), &ImageNavigator::listingChanged, [this] { ++listingChanges; });
        return made;
    }

    // Writes the stored text beneath the preferences, which take it up in reload(). The navigator
    // has re-sorted by the time this returns, as the tests read the new order without running the
    // event loop.
    void setSortDirection(SortDirection direction)
    {
        defaults.setValue(AppPreferences::imageSortDirectionKey, storedText(direction));
        preferences.reload();
    }

    // Delivers what is queued on the event loop, and what that queues in turn: the chain from a
    // fake listing to its application runs on the main thread alone.
    static void settle()
    {
        for (int turn = 0; turn < 10; ++turn)
            QCoreApplication::processEvents();
    }

    // Waits (running the event loop) until the listing holds `count` entries.
    bool waitForListing(qsizetype count)
    {
        // Counts hidden RAW entries too, and returns false after five seconds. If the listing
        // already has that size it returns at once, so a test waiting for a refresh needs contents
        // of a different size.
        return QTest::qWaitFor([&] { return navigator->allEntries().size() == count; }, 5000);
    }

    // Waits for the navigator's task to finish. With holdsListings set, a command that needs a
    // listing would wait for an answer that nobody gives; such tests await the task themselves.
    std::optional<ImageReference> target(Command command, const ImageReference &from)
    {
        return awaitTask(
            navigator->target(navigationStep(command, preferences.navigationJumpDistance()), from));
    }

    // The position `command` moves to from `position` in a listing of `count` images.
    std::optional<qsizetype> targetPosition(Command command, int position, int count)
    {
        // The contents have to be in place before the command asks for them. Calls with different
        // counts follow one another on the same navigator, and without the dirty mark a later call
        // could answer from the earlier folder.
        source->listing = folderOf(count);
        navigator->markListingDirty(); // the command lists the new folder first
        // folderOf() runs downwards, so the position is mirrored: position 3 of 5 is index 5 - 1 -
        // 3 = 1, which is IMG_0004.JPG, the fourth by name.
        const std::optional<ImageReference> found =
            target(command, folderOf(count)[count - 1 - position].image);
        if (!found)
            return std::nullopt;
        return navigator->index(*found);
    }

    // The order of these members matters: defaults needs the folder's path, preferences points to
    // defaults, and the navigator points to preferences. Destruction runs in reverse, so the
    // navigator goes before what it uses.
    QTemporaryDir settingsFolder;
    DefaultsStore defaults{settingsFolder.filePath(QStringLiteral("settings.json"))};
    AppPreferences preferences{&defaults};
    std::shared_ptr<FakeImageSource> source = std::make_shared<FakeImageSource>();
    std::unique_ptr<ImageNavigator> navigator;
    int listingChanges = 0;
};

TEST(ImageNavigationCommandTest, EachCommandMakesItsStep)
{
    using Step = ImageNavigationStep;
    // The distance 40 differs from the preference's 25, so the steps must take it from the
    // argument. The flag sets jumps apart from single steps: a jump past the end stops at the
    // edge, while a single step past it leads nowhere.
    const struct {
        Command command;
        Step step;
    } cases[] = {
        {Command::previous, Step::offset(-1, false)},
        {Command::next, Step::offset(1, false)},
        {Command::jumpBack, Step::offset(-40, true)},
        {Command::jumpForward, Step::offset(40, true)},
        {Command::first, Step::toEdge(Step::Edge::first)},
        {Command::last, Step::toEdge(Step::Edge::last)},
        {Command::random, Step::random()},
    };
    for (const auto &test : cases)
        EXPECT_EQ(navigationStep(test.command, 40), test.step) << int(test.command);
}

TEST_F(ImageNavigatorTest, CommandsInAListingOfFive)
{
    // No value means that the command has nowhere to go, either because a single step would leave
    // the listing or because the image is already at the edge asked for. A jump back from 2 aims
    // at 2 - 25 = -23 and is clamped to 0.
    const struct {
        Command command;
        int from;
        std::optional<qsizetype> expected;
    } cases[] = {
        {Command::previous, 0, std::nullopt},
        {Command::next, 0, 1},
        {Command::last, 0, 4},
        {Command::first, 0, std::nullopt},
        {Command::previous, 3, 2},
        {Command::next, 4, std::nullopt},
        {Command::first, 4, 0},
        {Command::last, 4, std::nullopt},
        {Command::jumpBack, 2, 0}, // clamped: the jump distance is 25
        {Command::jumpForward, 2, 4},
    };
    for (const auto &test : cases)
        EXPECT_EQ(targetPosition(test.command, test.from, 5), test.expected)
            << "command " << int(test.command) << " from " << test.from;
}

TEST_F(ImageNavigatorTest, JumpsInAListingOfThirty)
{
    // The expected positions below depend on this distance: 10 + 25 = 35 is clamped to 29, and 29
    // - 25 = 4 needs no clamping. From an edge, a clamped jump would end on the current image,
    // which counts as no target.
    ASSERT_EQ(preferences.navigationJumpDistance(), 25);
    EXPECT_EQ(targetPosition(Command::jumpForward, 10, 30), 29);
    EXPECT_EQ(targetPosition(Command::jumpForward, 29, 30), std::nullopt);
    EXPECT_EQ(targetPosition(Command::jumpBack, 3, 30), 0);
    EXPECT_EQ(targetPosition(Command::jumpBack, 0, 30), std::nullopt);
    EXPECT_EQ(targetPosition(Command::jumpBack, 29, 30), 4);
    EXPECT_EQ(targetPosition(Command::next, 28, 30), 29);
}

TEST_F(ImageNavigatorTest, RandomNeverGivesTheCurrentImage)
{
    EXPECT_EQ(targetPosition(Command::random, 0, 1), std::nullopt);
    // With two images only the other one is left, so the result is certain whatever number is
    // drawn.
    for (int draw = 0; draw < 20; ++draw) {
        EXPECT_EQ(targetPosition(Command::random, 0, 2), 1);
        EXPECT_EQ(targetPosition(Command::random, 1, 2), 0);
    }
    QSet<qsizetype> drawn;
    // With even draws, the chance that one of four positions is missed in 300 tries is negligible.
    // A command without a target would add -1 and fail the comparison.
    for (int draw = 0; draw < 300; ++draw)
        drawn.insert(targetPosition(Command::random, 2, 5).value_or(-1));
    EXPECT_EQ(drawn, (QSet<qsizetype>{0, 1, 3, 4}));
}

TEST_F(ImageNavigatorTest, RandomSkipsOverTheCurrentPosition)
{
    int bound = -1;
    int nextDraw = 0;
    // The function refers to local variables of this test, while the navigator lives until the
    // fixture is destroyed. Draws must therefore happen only within the test body.
    navigator = makeNavigator(source, [&](int given) {
        bound = given;
        return nextDraw;
    });
    // The draw counts the other images only. Below the current position 2 it is used as it is, and
    // from 2 on it moves up by one: 2 becomes 3 and 3 becomes 4.
    for (const auto &[draw, expected] : {std::pair{0, 0}, {1, 1}, {2, 3}, {3, 4}}) {
        nextDraw = draw;
        EXPECT_EQ(targetPosition(Command::random, 2, 5), expected);
        EXPECT_EQ(bound, 4); // one of the four other images
    }
}

TEST_F(ImageNavigatorTest, AFileOfAnUnlistedFolderIsListedAloneUntilItsFolderArrives)
{
    source->holdsListings = true;
    source->listing = folderOf(3);
    const ImageReference current = photo(QStringLiteral("IMG_0002.JPG"));
    // The single entry and the first signal come before this call returns, since the checks below
    // run without the event loop. The folder's listing is requested in the same call and stays
    // held.
    navigator->setCurrentImage(current);

    ASSERT_EQ(navigator->allEntries().size(), 1);
    EXPECT_EQ(navigator->allEntries().first(), ImageNavigator::fallbackEntry(current));
    EXPECT_EQ(navigator->allEntries().first().modificationDate, ImageEntry::distantPast());
    EXPECT_EQ(navigator->allEntries().first().fileSize, -1);
    EXPECT_EQ(listingChanges, 1);
    EXPECT_EQ(source->listedFor, QList<ImageReference>{current});

    ASSERT_TRUE(source->answerListing());
    ASSERT_TRUE(waitForListing(3));
    EXPECT_EQ(names(navigator->entries()), (QStringList{"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}));
    EXPECT_EQ(navigator->allEntries()[1].fileSize, 1000); // the listed entry replaced the fallback
    EXPECT_EQ(listingChanges, 2);
}

TEST_F(ImageNavigatorTest, ACurrentFileMissingFromItsListingStaysListedByItsFallbackDate)
{
    // By date the fallback entry sorts first, because it carries the distant past. By name
    // IMG_0009.JPG would come last, so the result shows which date was used.
    defaults.setValue(AppPreferences::imageSortFieldKey, QStringLiteral("modificationDate"));
    preferences.reload();
    source->listing = folderOf(3);
    const ImageReference deleted = photo(QStringLiteral("IMG_0009.JPG"));
    navigator->setCurrentImage(deleted);
    ASSERT_TRUE(waitForListing(4));
    EXPECT_EQ(names(navigator->entries()),
              (QStringList{"IMG_0009.JPG", "IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}));
}

TEST_F(ImageNavigatorTest, AListingArrivingAfterASortChangeIsSortedAgain)
{
    source->holdsListings = true;
    source->listing = folderOf(3);
    navigator->setCurrentImage(photo(QStringLiteral("IMG_0001.JPG")));
    // The listing was requested under ascending order and is still held. Its entries have to be
    // sorted by the setting in force when they are applied, not the one at the time of the
    // request.
    setSortDirection(SortDirection::descending);
    ASSERT_TRUE(source->answerListing());
    ASSERT_TRUE(waitForListing(3));
    EXPECT_EQ(names(navigator->entries()), (QStringList{"IMG_0003.JPG", "IMG_0002.JPG", "IMG_0001.JPG"}));

    // A change of the sort settings re-sorts the listing in place.
    const int changes = listingChanges;
    setSortDirection(SortDirection::ascending);
    EXPECT_EQ(names(navigator->entries()), (QStringList{"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}));
    EXPECT_EQ(listingChanges, changes + 1);
    // Both sort changes were served from entries already held; neither asked the source again.
    EXPECT_EQ(source->listedFor.size(), 1);
}

TEST_F(ImageNavigatorTest, HidingRawFilesFiltersEveryViewOfTheListingWithoutListingAgain)
{
    source->listing = {{photo("A.JPG"), day(1), 1}, {photo("B.ORF"), day(2), 1}, {photo("C.JPG"), day(3), 1}};
    navigator->setCurrentImage(photo("A.JPG"));
    ASSERT_TRUE(waitForListing(3));
    const qsizetype listings = source->listedFor.size();
    const int changes = listingChanges;

    // Hiding filters what is visible and leaves allEntries() complete. Positions count visible
    // entries only, so C.JPG moves from 2 to 1, and showing RAW files again needs no new listing.
    preferences.setShowRAW(false);
    EXPECT_EQ(listingChanges, changes + 1);
    EXPECT_EQ(names(navigator->entries()), (QStringList{"A.JPG", "C.JPG"}));
    EXPECT_EQ(navigator->allEntries().size(), 3);
    EXPECT_EQ(navigator->index(photo("B.ORF")), std::nullopt);
    EXPECT_EQ(navigator->index(photo("C.JPG")), 1);
    EXPECT_EQ(names(navigator->adjacentEntries(photo("A.JPG"))), QStringList{"C.JPG"});
    EXPECT_EQ(target(Command::next, photo("A.JPG")), photo("C.JPG"));
    EXPECT_EQ(target(Command::previous, photo("B.ORF")), std::nullopt); // not visible: no command moves
    EXPECT_EQ(target(Command::last, photo("B.ORF")), std::nullopt);

    preferences.setShowRAW(true);
    EXPECT_EQ(names(navigator->entries()), (QStringList{"A.JPG", "B.ORF", "C.JPG"}));
    EXPECT_EQ(target(Command::next, photo("A.JPG")), photo("B.ORF"));
    EXPECT_EQ(source->listedFor.size(), listings);
}

TEST_F(ImageNavigatorTest, SelectingAddsAnUnlistedImageOnce)
{
    source->listing = {{photo("A.JPG"), day(1), 1}, {photo("B.ORF"), day(2), 1}, {photo("D.JPG"), day(4), 1}};
    navigator->setCurrentImage(photo("A.JPG"));
    ASSERT_TRUE(waitForListing(3));
    preferences.setShowRAW(false);

    // A RAW file opened while RAW files are hidden is listed already, only not visible.
    const int changes = listingChanges;
    // Selecting makes the image current even while it is hidden. The full listing decides whether
    // an entry has to be added, so a hidden file is neither added twice nor announced as a change.
    navigator->select(photo("B.ORF"));
    navigator->select(photo("B.ORF"));
    EXPECT_EQ(navigator->allEntries().size(), 3);
    EXPECT_EQ(listingChanges, changes);
    EXPECT_EQ(navigator->currentImage(), photo("B.ORF"));

    // A file the listing does not know is added in its sorted place.
    navigator->select(photo("C.JPG"));
    navigator->select(photo("C.JPG"));
    // The new entry goes between B.ORF and D.JPG, so the insertion follows the sort order of the
    // full listing, hidden entries included. The second call finds it there and sends no signal.
    EXPECT_EQ(names(navigator->allEntries()), (QStringList{"A.JPG", "B.ORF", "C.JPG", "D.JPG"}));
    EXPECT_EQ(navigator->allEntries()[2], ImageNavigator::fallbackEntry(photo("C.JPG")));
    EXPECT_EQ(listingChanges, changes + 1);
}

TEST_F(ImageNavigatorTest, AfterResigningActiveAFolderIsListedAgainBeforeTheNextCommand)
{
    source->listing = folderOf(3);
    const ImageReference first = photo("IMG_0001.JPG");
    // Nothing has been listed before this, so the command has to fetch the folder first and only
    // then look for its target.
    EXPECT_EQ(target(Command::next, first), photo("IMG_0002.JPG"));
    EXPECT_EQ(source->listedFor.size(), 1);
    EXPECT_EQ(target(Command::next, first), photo("IMG_0002.JPG"));
    EXPECT_EQ(source->listedFor.size(), 1); // current: not listed again

    source->listing = folderOf(4);
    // The list runs from IMG_0004.JPG down to IMG_0001.JPG, so index 2 is IMG_0002.JPG.
    source->listing.removeAt(2); // IMG_0002.JPG is gone, IMG_0004.JPG is new
    // Without this call the command would answer from the listing already held, as the second one
    // above did, and lead to a file that is gone.
    navigator->applicationDidResignActive();
    EXPECT_EQ(target(Command::next, first), photo("IMG_0003.JPG"));
    EXPECT_EQ(source->listedFor.size(), 2);
}

TEST_F(ImageNavigatorTest, ACameraListingDoesNotGoStaleInTheBackground)
{
    // The constructor argument sets this source apart from the fixture's own. After the same
    // applicationDidResignActive() call, the fixture's folder is listed again, while this listing
    // is kept.
    auto camera = std::make_shared<FakeImageSource>(false);
    navigator = makeNavigator(camera);
    const QUuid session = QUuid::createUuid();
    const ImageReference a = cameraItem(session, QUuid::createUuid(), "P1.JPG");
    const ImageReference b = cameraItem(session, QUuid::createUuid(), "P2.JPG");
    // Given in reverse, so reaching P2 from P1 with "next" also shows that camera items are
    // sorted.
    camera->listing = {{b, day(2), 5}, {a, day(1), 5}};
    EXPECT_EQ(target(Command::next, a), b);
    navigator->applicationDidResignActive();
    EXPECT_EQ(target(Command::previous, b), a);
    EXPECT_EQ(camera->listedFor.size(), 1);
    EXPECT_EQ(navigator->collectionID(), session.toString(QUuid::WithoutBraces));
}

TEST_F(ImageNavigatorTest, ASourceChangeMarksTheListingStaleAndListsAgain)
{
    source->listing = folderOf(2);
    navigator->setCurrentImage(photo("IMG_0001.JPG"));
    ASSERT_TRUE(waitForListing(2));
    const int changes = listingChanges;

    source->listing = folderOf(3);
    // Holding starts only now, so the first listing has been applied and the refresh stays open.
    // That separates the signal for the stale listing from the signal for the new one.
    source->holdsListings = true;
    source->emitChanges();
    // The checks follow without the event loop, so the change is handled within emitChanges(): the
    // listing is marked, announced and requested again before it returns.
    EXPECT_EQ(navigator->listingDirtyGeneration(), 1);
    EXPECT_EQ(listingChanges, changes + 1);
    EXPECT_EQ(source->heldListings(), 1);
    ASSERT_TRUE(source->answerListing());
    ASSERT_TRUE(waitForListing(3));
    EXPECT_EQ(listingChanges, changes + 2);
    // The refresh generation has caught up with the dirty generation, so the listing counts as
    // current again.
    EXPECT_EQ(navigator->listingRefreshGeneration(), 1);
}

TEST_F(ImageNavigatorTest, ARefreshStartedBeforeAChangeIsFollowedByAnotherBeforeTheCommandAnswers)
{
    source->holdsListings = true;
    source->listing = folderOf(2);
    const ImageReference first = photo("IMG_0001.JPG");
    navigator->setCurrentImage(first);
    // The listing requested above is now out of date before it has arrived. Its answer can't
    // satisfy a command that waits for contents from after the change.
    navigator->markListingDirty(); // the folder changes while it is being listed

    bool answered = false;
    std::optional<ImageReference> found;
    // A coroutine lambda reaches its captures through the closure object, not through a copy in
    // the coroutine. The closure is therefore a named variable that lives past the last wait; a
    // temporary would be gone after the first suspension.
    const auto navigate = [&]() -> QCoro::Task<> {
        found = co_await navigator->target(navigationStep(Command::next, 25), first);
        answered = true;
    };
    auto waiting = navigate();
    ASSERT_TRUE(source->answerListing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return source->heldListings() == 1; }, 5000)); // listed once more
    EXPECT_FALSE(answered);
    // The first answer leaves the generation at 0, because it belongs to a request made before the
    // mark. Only the second listing raises it to 1 and releases the command.
    EXPECT_EQ(navigator->listingRefreshGeneration(), 0);

    source->listing = folderOf(3);
    ASSERT_TRUE(source->answerListing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
    EXPECT_EQ(found, photo("IMG_0002.JPG"));
    EXPECT_EQ(navigator->allEntries().size(), 3);
    EXPECT_EQ(navigator->listingRefreshGeneration(), 1);
    EXPECT_EQ(source->listedFor.size(), 2);
}

TEST_F(ImageNavigatorTest, AListingForAFolderLeftMeanwhileIsDropped)
{
    source->holdsListings = true;
    source->listing = folderOf(3);
    navigator->setCurrentImage(photo("IMG_0001.JPG", "/first"));
    navigator->setCurrentImage(photo("X.JPG", "/second"));
    // Leaving the first folder does not withdraw its request: both are waiting, and the source
    // answers the older one first.
    ASSERT_EQ(source->heldListings(), 2);

    const int changes = listingChanges;
    ASSERT_TRUE(source->answerListing()); // the first folder's, no longer wanted
    // There is no result to wait for, since the answer is to be dropped. waitForListing(1) would
    // succeed at once, before the answer had a chance to be applied; settle() gives it that
    // chance.
    settle();
    EXPECT_EQ(names(navigator->allEntries()), QStringList{"X.JPG"});

    source->listing = {{photo("X.JPG", "/second"), day(1), 7}, {photo("W.JPG", "/second"), day(2), 7}};
    ASSERT_TRUE(source->answerListing());
    ASSERT_TRUE(waitForListing(2));
    EXPECT_EQ(names(navigator->allEntries()), (QStringList{"W.JPG", "X.JPG"}));
    EXPECT_EQ(listingChanges, changes + 1); // only the second folder's listing was applied
}

TEST_F(ImageNavigatorTest, ShowingAListedImageKeepsTheListingWhileItRefreshes)
{
    source->listing = folderOf(3);
    navigator->setCurrentImage(photo("IMG_0001.JPG"));
    ASSERT_TRUE(waitForListing(3));
    const int changes = listingChanges;
    // Held from here on, so a listing that was cleared or cut down to the fallback entry during
    // the refresh would be visible in the checks below.
    source->holdsListings = true;
    navigator->setCurrentImage(photo("IMG_0003.JPG"));
    EXPECT_EQ(navigator->allEntries().size(), 3);
    EXPECT_EQ(listingChanges, changes);
    // The one held listing shows that the folder is being refreshed, although the new image was
    // already listed.
    EXPECT_EQ(source->heldListings(), 1);
}

TEST_F(ImageNavigatorTest, AClosedNavigatorAppliesNothingAndClosesItsSource)
{
    source->holdsListings = true;
    source->listing = folderOf(3);
    navigator->setCurrentImage(photo("IMG_0001.JPG"));
    const int changes = listingChanges;
    navigator->close();
    // Closing again has no effect: the source is closed once.
    navigator->close();
    EXPECT_EQ(source->closeCalls, 1);

    // The listing was requested before the close, so its answer still arrives. The one entry left
    // is the fallback from setCurrentImage(), and no signal follows.
    ASSERT_TRUE(source->answerListing());
    settle();
    EXPECT_EQ(navigator->allEntries().size(), 1);
    EXPECT_EQ(listingChanges, changes);
    // A closed navigator gives commands no target and ignores a new current image. The unchanged
    // count of requests at the end shows that neither call reached the source.
    EXPECT_EQ(target(Command::next, photo("IMG_0001.JPG")), std::nullopt);
    navigator->setCurrentImage(photo("IMG_0002.JPG"));
    EXPECT_EQ(navigator->currentImage(), photo("IMG_0001.JPG"));
    EXPECT_EQ(source->listedFor.size(), 1);
}

TEST_F(ImageNavigatorTest, DestroyingAnOpenNavigatorClosesItsSource)
{
    // TearDown() then runs without a navigator, which works because it uses only the source and
    // the event loop.
    navigator.reset();
    EXPECT_EQ(source->closeCalls, 1);
}

TEST_F(ImageNavigatorTest, NeighboursAreTheVisibleEntriesBeforeAndAfter)
{
    source->listing = folderOf(3);
    navigator->setCurrentImage(photo("IMG_0001.JPG"));
    ASSERT_TRUE(waitForListing(3));
    // Having no image and having one outside the listing both give an empty list. An image at
    // either edge has a single neighbour, so the size of the result alone doesn't tell which side
    // it is on.
    EXPECT_TRUE(navigator->adjacentEntries(std::nullopt).isEmpty());
    EXPECT_TRUE(navigator->adjacentEntries(photo("OTHER.JPG")).isEmpty());
    EXPECT_EQ(names(navigator->adjacentEntries(photo("IMG_0001.JPG"))), QStringList{"IMG_0002.JPG"});
    EXPECT_EQ(names(navigator->adjacentEntries(photo("IMG_0002.JPG"))),
              (QStringList{"IMG_0001.JPG", "IMG_0003.JPG"}));
    EXPECT_EQ(names(navigator->adjacentEntries(photo("IMG_0003.JPG"))), QStringList{"IMG_0002.JPG"});
    // A file of the same name elsewhere counts as the same image.
    EXPECT_EQ(navigator->index(photo("IMG_0002.JPG", "/backup")), 1);
}

TEST(ImageNavigatorSameImageTest, FilesMatchByNameCameraItemsOnlyByIdentity)
{
    const QUuid session = QUuid::createUuid();
    const QUuid item = QUuid::createUuid();
    // Files match by name alone, with case counting here although sorting ignores it. Camera items
    // match by their ids whatever their name, and a file never matches a camera item, even under
    // the same name.
    const struct {
        const char *name;
        ImageReference left, right;
        bool same;
    } cases[] = {
        {"same file", photo("A.JPG"), photo("A.JPG"), true},
        {"same name, other folder", photo("A.JPG", "/one"), photo("A.JPG", "/two"), true},
        {"other name", photo("A.JPG"), photo("a.jpg"), false},
        {"same camera item, new name", cameraItem(session, item, "P1.JPG"),
         cameraItem(session, item, "P9.JPG"), true},
        {"camera items of the same name", cameraItem(session, item, "P1.JPG"),
         cameraItem(session, QUuid::createUuid(), "P1.JPG"), false},
        {"file and camera item", photo("P1.JPG"), cameraItem(session, item, "P1.JPG"), false},
    };
    for (const auto &test : cases)
        EXPECT_EQ(ImageNavigator::isSameImage(test.left, test.right), test.same) << test.name;
}

TEST(ImageNavigatorCollectionTest, AFileBelongsToItsFolderACameraItemToItsSession)
{
    // The identity of a file is its folder as a file URL with a closing slash. Paths are cleaned
    // first, so "x/../x" gives the same text as "x", and a space becomes %20. Different spellings
    // of one folder thus share one identity.
    EXPECT_EQ(ImageNavigator::collectionIdentity(photo("A.JPG", "/Users/x/Pictures")),
              QStringLiteral("file:///Users/x/Pictures/"));
    EXPECT_EQ(ImageNavigator::collectionIdentity(photo("A.JPG", "/Users/x/../x/Pictures")),
              QStringLiteral("file:///Users/x/Pictures/"));
    EXPECT_EQ(ImageNavigator::collectionIdentity(photo("My Photo.JPG", "/a b")),
              QStringLiteral("file:///a%20b/"));
    // A fixed id makes the expected text plain: the braces are dropped. The item's own id is
    // random and must not influence the result.
    const QUuid session = QUuid::fromString(QStringLiteral("{6f1c8a52-3a0e-4d7e-9d55-0c1f3a2b4c5d}"));
    EXPECT_EQ(ImageNavigator::collectionIdentity(cameraItem(session, QUuid::createUuid(), "P1.JPG")),
              QStringLiteral("6f1c8a52-3a0e-4d7e-9d55-0c1f3a2b4c5d"));
}

} // namespace
} // namespace mirvak
