/*
 * Drives the folder browser on screen against a thumbnail cache whose generator is mostly a probe
 * that counts calls, can hold them back and can fail chosen paths. Painting a view creates cells
 * for the rows on screen, the cells ask the cache for thumbnails, and the answers come back
 * through the event loop. Tests therefore paint first, wait until the cells settle, and then
 * compare the probe's calls with the visible rows. The remaining tests check clicks, scrolling,
 * column texts, selection and card geometry.
 */
#include "viewer/FolderBrowser.h"

#include "support/ImageFixtures.h"
#include "thumbnails/ThumbnailGenerator.h"
#include "thumbnails/ThumbnailTestSupport.h"
#include "viewer/FolderBrowserDelegate.h"
#include "viewer/GalleryFilmstrip.h"
#include "viewer/ImageEntryListModel.h"
#include "viewer/ThumbnailCells.h"

#include <QEventLoop>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

namespace mirvak {
namespace {

// Four padded digits make the text order of the paths equal to the row order, which lets a test
// sort the calls and compare them with rows. Numbers start at 0, so row 7 is P0007.JPG.
QString photoPath(int number)
{
    return QStringLiteral("/photos/P%1.JPG").arg(number, 4, 10, QLatin1Char('0'));
}

// Row k holds photoPath(k) with a size of 1000 + k bytes; the date is the same for all of them.
QList<ImageEntry> fileEntries(int count)
{
    QList<ImageEntry> entries;
    for (int k = 0; k < count; ++k)
        entries.append(
            {ImageReference::file(photoPath(k)), QDateTime(QDate(2024, 5, 1), QTime(9, 0)), 1000 + k});
    return entries;
}

// All camera items here share one session, so the item id is what tells them apart.
const QUuid kSession = QUuid::createUuid();

ImageReference cameraItem(QUuid item, const QString &name)
{
    return ImageReference::camera({kSession, item, name, QStringLiteral("/DCIM/") + name});
}

ThumbnailCache::Options withProbe(test::GeneratorProbe &probe)
{
    ThumbnailCache::Options options;
    options.generate = probe.generator();
    return options;
}

// Lays the view out and paints it now (a view lays its items out on a later turn of the loop).
void paintNow(QAbstractItemView &view)
{
    // The failure is recorded without leaving the caller, since this helper returns nothing. A
    // view that isn't exposed would not paint and so would ask for no thumbnails.
    if (!view.window()->isVisible() || !QTest::qWaitForWindowExposed(view.window()))
        ADD_FAILURE() << "the view is not on screen";
    view.doItemsLayout();
    // repaint() draws before it returns, whereas update() would only queue a paint for later.
    view.viewport()->repaint();
}

// Rows whose rectangles meet the viewport.
QList<int> rowsOnScreen(QAbstractItemView &view)
{
    QList<int> rows;
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        // Item rectangles are in viewport coordinates, so a row counts as soon as any part of it
        // shows.
        if (view.visualRect(view.model()->index(row, 0)).intersects(view.viewport()->rect()))
            rows.append(row);
    }
    return rows;
}

// Waits until every cell on screen is settled (loaded or failed).
bool awaitSettled(QAbstractItemView &view, ThumbnailCells &cells)
{
    // At up to 50 ms a round, 400 rounds wait for about 20 s before giving up.
    for (int round = 0; round < 400; ++round) {
        paintNow(view);
        bool settled = true;
        for (const int row : rowsOnScreen(view)) {
            const PhotoThumbnail *cell = cells.existingCell(row);
            // A visible row that has no cell yet counts as unsettled, just like one still loading.
            settled = settled && cell && cell->display() != PhotoThumbnail::Display::loading;
        }
        if (settled)
            return true;
        // A change that this spy misses costs at most 50 ms, because the next round paints and
        // looks at every visible cell again.
        QSignalSpy changed(&cells, &ThumbnailCells::rowChanged);
        changed.wait(50);
    }
    return false;
}

// Asks the cache for `path` and runs the event loop until its answer is back. For a stored path that
// answer comes from the cache's thread after everything queued there before it: a barrier.
bool requestAndAwait(ThumbnailCache &cache, const QString &path)
{
    QEventLoop loop;
    bool answered = false;
    // The loop is the connection's context, so the connection ends with it and the lambda can't
    // run later with references to locals that are gone.
    QObject::connect(&cache, &ThumbnailCache::thumbnailFinished, &loop, [&](const QString &answeredPath) {
        if (answeredPath == path) {
            answered = true;
            loop.quit();
        }
    });
    cache.request(path);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    // An answer given during request() quits a loop that isn't running yet, which has no effect.
    // Entering the loop after that would wait out the whole 10 s.
    if (!answered)
        loop.exec();
    return answered;
}

// Each test runs twice, with false for the grid and true for the list, so what it checks must hold
// in both layouts.
class BrowserFixture : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        browser.setListMode(GetParam());
        browser.resize(800, 600);
        browser.setEntries(fileEntries(1000));
        browser.show(); // each test paints when it is ready
    }

    // The member order matters: destruction runs from the bottom up, so the browser goes before
    // the cache it points to, and the cache before the probe that supplied its generator.
    test::GeneratorProbe probe;
    ThumbnailCache cache{withProbe(probe)};
    FolderBrowser browser{&cache};
};

TEST_P(BrowserFixture, OnlyCellsOnScreenAskForThumbnails)
{
    ASSERT_TRUE(awaitSettled(browser, *browser.thumbnailCells()));
    const QList<int> visible = rowsOnScreen(browser);
    ASSERT_FALSE(visible.isEmpty());
    // The bound shows that the screen holds a small part of the 1000 entries; otherwise asking for
    // everything would pass as well.
    ASSERT_LT(visible.size(), 60);
    QStringList expected;
    for (const int row : visible)
        expected.append(photoPath(row));
    QStringList calls = probe.calls();
    // Calls arrive in whatever order the worker threads make them, so they are sorted. Comparing
    // whole lists also catches a path that was asked for twice.
    calls.sort();
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(browser.thumbnailCells()->cellCount(), visible.size());
}

TEST_P(BrowserFixture, CellsThatLeaveTheScreenBeforeTheirDecodeStartsCostNothing)
{
    browser.hide(); // nothing is drawn (and asked for) until the gate is closed
    const QString barrier = QStringLiteral("/elsewhere/barrier.jpg");
    // This first request runs the generator while it is still open and leaves the path stored.
    // That is what allows the second barrier request below to be answered while the gate is
    // closed.
    ASSERT_TRUE(requestAndAwait(cache, barrier));
    probe.close();
    browser.resize(800, 1600); // more cells on screen than the pool has threads
    browser.show();
    paintNow(browser);
    EXPECT_EQ(browser.entryModel()->index(0).data(Qt::AccessibleDescriptionRole).toString(),
              QStringLiteral("正在載入縮圖"));
    const QList<int> first = rowsOnScreen(browser);
    // The count is kept at 1 or more so that there is always a decode to wait for.
    const int threads = qMax(1, QThread::idealThreadCount());
    ASSERT_GT(first.size(), threads) << "the first screen must queue more requests than the pool runs";
    // With every thread held inside a generator call, the other requests of the first screen must
    // still be queued when the view scrolls.
    ASSERT_TRUE(probe.awaitWaiting(threads));
    browser.verticalScrollBar()->setValue(browser.verticalScrollBar()->maximum());
    // Painting at the new place drops the cells of the first screen, which withdraws their
    // requests.
    paintNow(browser);
    EXPECT_EQ(browser.thumbnailCells()->cellCount(), rowsOnScreen(browser).size());
    ASSERT_TRUE(requestAndAwait(cache, barrier)); // the withdrawals have reached the cache
    probe.open();
    ASSERT_TRUE(awaitSettled(browser, *browser.thumbnailCells()));
    int firstScreenCalls = 0;
    for (const int row : first)
        firstScreenCalls += probe.callsFor(photoPath(row));
    // For example, with 8 threads and 20 rows on the first screen, 8 calls were already running
    // and the 12 queued ones never start.
    EXPECT_EQ(firstScreenCalls, threads); // only those already decoding when they left
}

TEST_P(BrowserFixture, AFailureIsTriedAgainWhenTheCellComesBackOnScreen)
{
    // The path has to be marked before the first paint, as that paint already asks for it.
    probe.fail(photoPath(0));
    ASSERT_TRUE(awaitSettled(browser, *browser.thumbnailCells()));
    ASSERT_EQ(browser.thumbnailCells()->existingCell(0)->display(), PhotoThumbnail::Display::failed);
    browser.verticalScrollBar()->setValue(browser.verticalScrollBar()->maximum());
    paintNow(browser);
    // The failed state lives in the cell, so once the row leaves the screen nothing remembers it
    // and the row starts afresh on its return.
    EXPECT_EQ(browser.thumbnailCells()->existingCell(0), nullptr);
    browser.verticalScrollBar()->setValue(0);
    ASSERT_TRUE(awaitSettled(browser, *browser.thumbnailCells()));
    // One call for the first screen and one after coming back: a failure is not kept the way a
    // loaded thumbnail is.
    EXPECT_EQ(probe.callsFor(photoPath(0)), 2);
    EXPECT_EQ(probe.callsFor(photoPath(1)), 1); // a loaded cell coming back is served by the store
}

TEST_P(BrowserFixture, AClickOpensTheEntryOnceAlsoWhenItIsSelected)
{
    paintNow(browser);
    QSignalSpy opened(&browser, &FolderBrowser::openRequested);
    browser.setSelected(ImageReference::file(photoPath(2)));
    // Row 3 is not selected and row 2 is, so both kinds of click are covered.
    for (const int row : {3, 2}) {
        opened.clear();
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, browser.thumbnailRect(row).center());
        ASSERT_EQ(opened.count(), 1);
        EXPECT_EQ(opened.at(0).at(0).value<ImageReference>(), ImageReference::file(photoPath(row)));
    }
}

TEST_P(BrowserFixture, NeverScrollsByItself)
{
    paintNow(browser);
    // The value is set after a paint because the scroll bar has no range before the items are laid
    // out, and 120 would be cut to 0.
    browser.verticalScrollBar()->setValue(120);
    // Row 900 is far below the screen, so a view that scrolled to its selection would move here.
    browser.setSelected(ImageReference::file(photoPath(900)));
    paintNow(browser);
    EXPECT_EQ(browser.verticalScrollBar()->value(), 120);
    QList<ImageEntry> longer = fileEntries(1001);
    browser.setEntries(longer);
    paintNow(browser);
    EXPECT_EQ(browser.verticalScrollBar()->value(), 120);
}

INSTANTIATE_TEST_SUITE_P(Modes, BrowserFixture, ::testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "list" : "grid"); });

TEST(FolderBrowserList, AClickOnTheHeaderOpensNothing)
{
    // The browser is given no cache, since clicks and layout need no thumbnails.
    FolderBrowser browser(nullptr);
    browser.setListMode(true);
    browser.resize(800, 400);
    browser.setEntries(fileEntries(5));
    browser.show();
    paintNow(browser);
    QSignalSpy opened(&browser, &FolderBrowser::openRequested);
    const QRect first = browser.visualRect(browser.entryModel()->index(0));
    // In list mode the first row's rectangle also includes the header above it, so 5 pixels below
    // its top is the header and not the entry.
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, QPoint(first.center().x(), first.top() + 5));
    EXPECT_EQ(opened.count(), 0);
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, browser.thumbnailRect(0).center());
    EXPECT_EQ(opened.count(), 1);
}

struct SizeCase {
    const char *name;
    qint64 bytes;
    const char *expected; // nullptr: the formatter's own text
};

class FolderBrowserSizeText : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(FolderBrowserSizeText, UsesDecimalUnitsAndADashForUnknown)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const QString text = FolderBrowser::sizeText(GetParam().bytes, locale);
    // Where no text is given, the result has to match Qt's own formatting with one decimal and SI
    // units, in which 1500 bytes are 1.5 kB.
    if (GetParam().expected) {
        EXPECT_EQ(text, QString::fromUtf8(GetParam().expected));
    } else {
        EXPECT_EQ(text, locale.formattedDataSize(GetParam().bytes, 1, QLocale::DataSizeSIFormat));
    }
    // The dash is kept for unknown sizes, which are negative; a file of 0 bytes has a known size
    // and must show it.
    if (GetParam().bytes >= 0) {
        EXPECT_NE(text, QStringLiteral("—"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderBrowserSizeText,
                         ::testing::Values(SizeCase{"unknown", -1, "—"}, SizeCase{"zero", 0, nullptr},
                                           SizeCase{"kilo", 1500, "1.5 kB"},
                                           SizeCase{"mega", 12'300'000, "12.3 MB"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FolderBrowserColumns, FormatAndDateTexts)
{
    EXPECT_EQ(FolderBrowser::formatText(ImageReference::file(QStringLiteral("/a/P1.jpeg"))),
              QStringLiteral("JPEG"));
    EXPECT_EQ(FolderBrowser::formatText(ImageReference::file(QStringLiteral("/a/raw.Orf"))),
              QStringLiteral("ORF"));
    EXPECT_EQ(FolderBrowser::formatText(ImageReference::file(QStringLiteral("/a/noextension"))), QString());
    // A camera item gets a fixed word even though its name has an extension.
    EXPECT_EQ(FolderBrowser::formatText(cameraItem(QUuid::createUuid(), QStringLiteral("P1.ORF"))),
              QStringLiteral("相片"));

    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    // distantPast() marks an entry without a known date, so it shows a dash and not a very old
    // day.
    EXPECT_EQ(FolderBrowser::dateText(ImageEntry::distantPast(), locale), QStringLiteral("—"));
    const QDateTime date(QDate(2024, 5, 1), QTime(23, 30));
    EXPECT_EQ(FolderBrowser::dateText(date, locale),
              locale.toString(QDate(2024, 5, 1), QLocale::ShortFormat));
    // The time is 23:30, and 23 occurs nowhere in the date itself, so finding it would mean that
    // the hour had leaked into the text.
    EXPECT_FALSE(FolderBrowser::dateText(date, locale).contains(QStringLiteral("23")));
    EXPECT_EQ(FolderBrowser::dateText(date, QLocale::c()),
              QStringLiteral("2024-05-01")); // "d MMM yyyy" is not numeric
    EXPECT_EQ(FolderBrowser::dateText(date, QLocale(QLocale::Chinese, QLocale::Taiwan)),
              QStringLiteral("2024/5/1"));
}

TEST(FolderBrowserModel, SelectsOnlyTheEntryWithAnEqualReference)
{
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    ImageEntryListModel model(QStringLiteral("開啟 %@"));
    model.setEntries({{cameraItem(first, QStringLiteral("P1.JPG")), ImageEntry::distantPast(), -1},
                      {cameraItem(second, QStringLiteral("P2.JPG")), ImageEntry::distantPast(), -1},
                      {ImageReference::file(photoPath(1)), ImageEntry::distantPast(), -1}});
    EXPECT_EQ(model.selectedRow(), -1);
    // The name and path differ from those of the stored entry, so the match rests on the two ids
    // alone.
    model.setSelected(cameraItem(second, QStringLiteral("renamed.JPG"))); // same session and item
    EXPECT_EQ(model.selectedRow(), 1);
    EXPECT_FALSE(model.index(0).data(ImageEntryListModel::SelectedRole).toBool());
    EXPECT_TRUE(model.index(1).data(ImageEntryListModel::SelectedRole).toBool());
    model.setSelected(std::nullopt);
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(model.index(row).data(ImageEntryListModel::SelectedRole).toBool());
    // The %@ in the text given to the model is replaced by the entry's name.
    EXPECT_EQ(model.index(2).data(Qt::AccessibleTextRole).toString(), QStringLiteral("開啟 P0001.JPG"));
}

TEST(FolderBrowserList, ACameraEntryShowsPhotoItsNameAndTheFailedThumbnailWithoutTheGenerator)
{
    test::GeneratorProbe probe;
    ThumbnailCache cache(withProbe(probe));
    FolderBrowser browser(&cache);
    browser.setListMode(true);
    browser.resize(800, 400);
    browser.setEntries(
        {{cameraItem(QUuid::createUuid(), QStringLiteral("P9.ORF")), ImageEntry::distantPast(), -1}});
    browser.show();
    paintNow(browser);
    const PhotoThumbnail *cell = browser.thumbnailCells()->existingCell(0);
    ASSERT_NE(cell, nullptr);
    // The cell has failed right after the first paint, with no waiting: a camera item has no
    // request under way, which the pending count and the empty call list confirm.
    EXPECT_EQ(cell->display(), PhotoThumbnail::Display::failed);
    EXPECT_EQ(browser.entryModel()->index(0).data(Qt::DisplayRole).toString(), QStringLiteral("P9.ORF"));
    EXPECT_EQ(browser.thumbnailCells()->pendingRequestCount(), 0);
    EXPECT_TRUE(probe.calls().isEmpty());
}

TEST(FolderBrowserGrid, ColumnsAreBetween170And250WideAndAsManyAsFit)
{
    for (const int width : {200, 420, 800, 1234, 2560}) {
        SCOPED_TRACE(width);
        const int columns = FolderBrowser::gridColumnCount(width);
        const int columnWidth = FolderBrowser::gridColumnWidth(width);
        EXPECT_GE(columnWidth, FolderBrowser::minimumColumnWidth);
        EXPECT_LE(columnWidth, FolderBrowser::maximumColumnWidth);
        // n columns have n - 1 gaps between them. Adding one spacing to the free width lets each
        // column be counted together with a gap, so n columns fit when n * (width + spacing) is no
        // more than this.
        const int available = width - 2 * FolderBrowser::gridPadding + FolderBrowser::columnSpacing;
        // A view too narrow for one column of minimum width still gets a column, which then can't
        // fit, so the check is left out there.
        if (available >= FolderBrowser::minimumColumnWidth + FolderBrowser::columnSpacing) {
            EXPECT_LE(columns * (columnWidth + FolderBrowser::columnSpacing), available);
        }
        // One more column, even at the minimum width, would not fit, so the count is the largest
        // possible.
        EXPECT_GT((columns + 1) * (FolderBrowser::minimumColumnWidth + FolderBrowser::columnSpacing),
                  available);
    }
}

TEST(FolderBrowserGrid, ACardShowsItsPicture155HighInsideTheEightPointPadding)
{
    // Tall thumbnails fill the picture's height, so the drawn colour shows the picture area itself.
    const QColor colour(250, 0, 250);
    ThumbnailCache::Options options;
    options.generate = [colour](const QString &, const std::function<bool()> &) -> std::optional<QImage> {
        QImage tall(20, 400, QImage::Format_RGB32);
        tall.fill(colour);
        return tall;
    };
    ThumbnailCache cache(options);
    FolderBrowser browser(&cache);
    browser.resize(800, 600);
    browser.setEntries(fileEntries(6));
    browser.show();
    ASSERT_TRUE(awaitSettled(browser, *browser.thumbnailCells()));
    const QImage shot = browser.viewport()->grab().toImage();
    const QList<int> rows = rowsOnScreen(browser);
    ASSERT_GE(rows.size(), 3);
    for (const int row : rows) {
        SCOPED_TRACE(row);
        const QRect card =
            FolderBrowserDelegate::cardRect(browser.visualRect(browser.entryModel()->index(row)));
        const QRect picture = browser.thumbnailRect(row);
        EXPECT_EQ(picture.height(), 155);
        EXPECT_EQ(picture.top() - card.top(), 8);
        EXPECT_EQ(picture.left() - card.left(), 8);
        // Both right edges are the last pixel inside their rectangles, so the difference is
        // exactly the padding.
        EXPECT_EQ(card.right() - picture.right(), 8);
        // Under the picture: 8, then the name line and 10.
        EXPECT_GT(card.bottom() - picture.bottom(), 8 + 10);
        // The grabbed picture ends at the viewport's edge, and the pixels of a card cut off there
        // can't be counted.
        if (card.bottom() >= shot.height())
            continue; // not wholly on screen
        // The pixels drawn in the picture's colour down the middle of the card.
        const int x = picture.center().x();
        int first = -1;
        int count = 0;
        for (int y = card.top(); y <= card.bottom(); ++y) {
            if (shot.pixelColor(x, y) == colour) {
                first = first < 0 ? y : first;
                ++count;
            }
        }
        // The first coloured pixel and the number of them together fix the drawn area: for a card
        // at 0 they run from 8 to 162.
        EXPECT_EQ(first, card.top() + 8);
        EXPECT_EQ(count, 155);
    }
}

TEST(Thumbnails, TwoViewsOfTheSameFileMakeItOnce)
{
    test::GeneratorProbe probe;
    ThumbnailCache cache(withProbe(probe));
    FolderBrowser browser(&cache);
    GalleryFilmstrip strip(&cache);
    for (QAbstractItemView *view : std::initializer_list<QAbstractItemView *>{&browser, &strip})
        view->resize(600, 400);
    browser.setEntries(fileEntries(3));
    strip.setEntries(fileEntries(3));
    browser.show();
    strip.show();
    ASSERT_TRUE(awaitSettled(browser, *browser.thumbnailCells()));
    ASSERT_TRUE(awaitSettled(strip, *strip.thumbnailCells()));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(probe.callsFor(photoPath(row)), 1);
}

TEST(Thumbnails, NoDecodeRunsOnTheGuiThread)
{
    QTemporaryDir folder;
    QList<ImageEntry> entries;
    for (int k = 0; k < 12; ++k) {
        const QString path = folder.filePath(QStringLiteral("photo%1.jpg").arg(k));
        ASSERT_TRUE(test::writeFile(path, test::encodeJpeg(test::quadrantImage(1200, 800))));
        entries.append({ImageReference::file(path), ImageEntry::distantPast(), -1});
    }
    // The mutex and the set are declared before the cache, so they outlive it and any generator
    // call that still uses them.
    std::mutex mutex;
    QSet<QThread *> threads;
    ThumbnailCache::Options options;
    options.generate = [&](const QString &path, const std::function<bool()> &cancelled) {
        {
            const std::lock_guard lock(mutex);
            threads.insert(QThread::currentThread());
        }
        // The real decoder runs outside the lock, so several files can be decoded at the same
        // time.
        return ThumbnailGenerator::fromFile(path, cancelled);
    };
    ThumbnailCache cache(options);
    FolderBrowser browser(&cache);
    browser.resize(1200, 900);
    browser.setEntries(entries);
    browser.show();
    ASSERT_TRUE(awaitSettled(browser, *browser.thumbnailCells()));
    for (const int row : rowsOnScreen(browser))
        EXPECT_EQ(browser.thumbnailCells()->existingCell(row)->display(), PhotoThumbnail::Display::loaded);
    const std::lock_guard lock(mutex);
    // Without this check the next one would also pass if the generator had never run.
    EXPECT_FALSE(threads.isEmpty());
    EXPECT_FALSE(threads.contains(QThread::currentThread()));
}

} // namespace
} // namespace mirvak
