// What loading the program's two large caches at start costs the main thread: the public recipe
// catalogue's cache file at its 20,000,000-byte limit and an equipment snapshot of 1,000 entries,
// each with its own preview picture (WebP, 40,000,000 bytes together at most).
//
// The figure is the longest time the main thread's event loop went without running, measured with
// a precise 1 ms timer from just before both objects are created until both report that their load
// has ended (PublicRecipeCatalog::cacheLoaded, EquipmentBlueprints::snapshotLoaded); creation itself
// and the publishing of both results count. The baseline is the same work done synchronously in the
// same run: read, decode and index the cache file; read the snapshot's document, decode it, then
// read, hash and decode every preview. Goal: the stall at most 5 % of the synchronous load.
//
// The fixtures are generated in a temporary folder: entries as the service would publish them,
// previews of 640 x 480 pixels of distinct content.

#include "common/BenchFigures.h"
#include "common/GeneratedRecipes.h"
#include "metadata/EquipmentBlueprints.h"
#include "metadata/EquipmentSnapshotFiles.h"
#include "platform/BoundedFileReader.h"
#include "recipe/PublicRecipeCacheFile.h"
#include "recipe/PublicRecipeCatalog.h"
#include "recipe/PublicRecipeMatchIndex.h"
#include "recipe/SettingsFingerprint.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>

using namespace mirvak;

namespace {

constexpr int kPreviewCount = 1000;
constexpr QSize kPreviewSize(640, 480);
constexpr double kStallGoalRatio = 0.05;
// The synchronous load takes seconds, so it runs fewer times.
constexpr int kSynchronousRuns = 3;
constexpr int kBackgroundRuns = 5;
// Nothing listens there: the objects never download anything here.
const QUrl kClosedService(QStringLiteral("http://127.0.0.1:9"));

// ---- fixtures ----

// As many entries as fit in the cache file's limit; the number of entries written.
qsizetype writeRecipeCache(const QString &path)
{
    const QDateTime updatedAt = QDateTime::fromMSecsSinceEpoch(1'760'000'000'000, Qt::UTC);
    std::mt19937 random(20'000'000);
    QList<PublicRecipe> recipes;
    qint64 size = PublicRecipeCacheFile::encode(updatedAt, {}).size();
    for (int i = 0;; ++i) {
        PublicRecipe entry = bench::generatedRecipe(random, i);
        const qint64 entrySize = QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact).size() + 1;
        if (size + entrySize > PublicRecipeCatalog::kMaximumTotalBytes)
            break;
        size += entrySize;
        recipes.append(std::move(entry));
    }
    QFile file(path);
    const QByteArray bytes = PublicRecipeCacheFile::encode(updatedAt, recipes);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return 0;
    return recipes.size();
}

// A preview of its own content: a gradient, a few shapes placed by the number, and noise, so that
// every file differs and compresses as a photo-like picture would.
QByteArray previewBytes(int number, const QByteArray &format, int quality)
{
    QImage image(kPreviewSize, QImage::Format_RGB32);
    std::mt19937 random(number);
    std::uniform_int_distribution<int> noise(-6, 6);
    const int hue = number * 37 % 360;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QColor base =
                QColor::fromHsv(hue, 60 + x * 120 / image.width(), 90 + y * 140 / image.height());
            const int n = noise(random);
            line[x] = qRgb(std::clamp(base.red() + n, 0, 255), std::clamp(base.green() + n, 0, 255),
                           std::clamp(base.blue() + n, 0, 255));
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromHsv((hue + 180) % 360, 200, 200));
    painter.drawEllipse(QPoint(80 + number % 480, 90 + number * 7 % 300), 70, 50);
    painter.drawRoundedRect(QRect(40 + number * 13 % 400, 240, 200, 120), 18, 18);
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

struct EquipmentFixture {
    int entries = 0;
    qint64 previewBytes = 0;
    QByteArray format;
};

// root/current names a snapshot of kPreviewCount entries (half cameras, half lenses), each with its
// own preview, within the snapshot's limits.
EquipmentFixture writeEquipmentSnapshot(const QString &root)
{
    EquipmentFixture fixture;
    fixture.format =
        QImageWriter::supportedImageFormats().contains("webp") ? QByteArray("webp") : QByteArray("jpeg");
    const QString name = EquipmentSnapshotFiles::newUuidText();
    const QString folder = root + u'/' + name;
    QDir().mkpath(folder);
    QJsonArray cameras;
    QJsonArray lenses;
    const qint64 budget = EquipmentBlueprints::kMaximumPreviewTotalBytes / kPreviewCount;
    for (int i = 0; i < kPreviewCount; ++i) {
        QByteArray bytes;
        for (int quality = 80; quality >= 20; quality -= 15) {
            bytes = previewBytes(i, fixture.format, quality);
            if (bytes.size() <= budget)
                break;
        }
        if (bytes.isEmpty() || bytes.size() > budget)
            return {};
        const QString hash = EquipmentBlueprints::sha256Hex(bytes);
        QFile file(folder + u'/' + hash);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        fixture.previewBytes += bytes.size();
        const bool camera = i % 2 == 0;
        const QString id = QStringLiteral("%1-%2").arg(camera ? "body" : "lens").arg(i);
        const QJsonObject entry{
            {QStringLiteral("id"), id},
            {QStringLiteral("model"), QStringLiteral("Model %1").arg(i)},
            {QStringLiteral("sourceUrl"), QStringLiteral("https://example.com/equipment/%1").arg(id)},
            {QStringLiteral("exifAliases"),
             QJsonArray{QJsonObject{{QStringLiteral("value"), QStringLiteral("MODEL %1").arg(i)}},
                        QJsonObject{{QStringLiteral("value"), QStringLiteral("Model-%1 Mark II").arg(i)}}}},
            {QStringLiteral("previewAsset"), (camera ? QStringLiteral("/cameras/previews/")
                                                     : QStringLiteral("/lenses/four-thirds/previews/")) +
                                                 id + QStringLiteral(".webp")},
            {QStringLiteral("previewSha256"), hash},
        };
        (camera ? cameras : lenses).append(entry);
    }
    const QByteArray document = QJsonDocument(QJsonObject{{QStringLiteral("schemaVersion"), 1},
                                                          {QStringLiteral("cameras"), cameras},
                                                          {QStringLiteral("lenses"), lenses}})
                                    .toJson(QJsonDocument::Compact);
    if (!EquipmentSnapshotFiles::writeAtomically(folder + QStringLiteral("/catalog.json"), document) ||
        !EquipmentSnapshotFiles::writeAtomically(root + QStringLiteral("/current"), name.toUtf8()))
        return {};
    fixture.entries = kPreviewCount;
    return fixture;
}

struct Fixtures {
    QTemporaryDir directory;
    QString cachePath;
    QString equipmentRoot;
    qsizetype recipes = 0;
    qint64 cacheBytes = 0;
    EquipmentFixture equipment;
};

Fixtures &fixtures()
{
    static Fixtures made = [] {
        Fixtures f;
        f.cachePath = f.directory.filePath(QStringLiteral("PublicRecipes-v1.json"));
        f.equipmentRoot = f.directory.filePath(QStringLiteral("Equipment-v1"));
        f.recipes = writeRecipeCache(f.cachePath);
        f.cacheBytes = QFileInfo(f.cachePath).size();
        f.equipment = writeEquipmentSnapshot(f.equipmentRoot);
        return f;
    }();
    return made;
}

// ---- the two ways of loading ----

using Clock = std::chrono::steady_clock;

// The longest gap between turns of the main thread's event loop while both objects are created and
// load in the background; nothing when a load did not deliver what the files hold.
std::optional<double> backgroundStallMs(const Fixtures &f)
{
    QEventLoop loop;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    Clock::time_point last = Clock::now();
    double longest = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, bench::milliseconds(now - last));
        last = now;
    });
    ticker.start();

    last = Clock::now();
    PublicRecipeCatalog catalog(kClosedService, f.cachePath);
    EquipmentBlueprints equipment(f.equipmentRoot, EquipmentBlueprints::endpointFor(kClosedService));
    const auto quitWhenBothLoaded = [&] {
        if (!catalog.cacheLoading() && !equipment.snapshotLoading())
            loop.quit();
    };
    QObject::connect(&catalog, &PublicRecipeCatalog::cacheLoaded, &loop, quitWhenBothLoaded);
    QObject::connect(&equipment, &EquipmentBlueprints::snapshotLoaded, &loop, quitWhenBothLoaded);
    if (catalog.cacheLoading() || equipment.snapshotLoading())
        loop.exec();
    // The publishing of the last result, up to here.
    longest = std::max(longest, bench::milliseconds(Clock::now() - last));
    ticker.stop();

    if (catalog.recipes().size() != f.recipes || equipment.previews().size() != f.equipment.entries ||
        equipment.catalogue().cameras.size() + equipment.catalogue().lenses.size() != f.equipment.entries)
        return std::nullopt;
    return longest;
}

// The same loads, synchronously on this thread: what the main thread would wait for.
std::optional<double> synchronousLoadMs(const Fixtures &f)
{
    const Clock::time_point started = Clock::now();

    const auto cache = BoundedFileReader::readWholeFile(f.cachePath, PublicRecipeCatalog::kMaximumTotalBytes);
    if (!cache)
        return std::nullopt;
    std::optional<PublicRecipeCacheFile> decoded = PublicRecipeCacheFile::decode(*cache);
    if (!decoded)
        return std::nullopt;
    const PublicRecipeMatchIndex index(decoded->recipes);
    benchmark::DoNotOptimize(index);

    const std::optional<QString> folder = EquipmentSnapshotFiles::currentSnapshotDirectory(f.equipmentRoot);
    if (!folder)
        return std::nullopt;
    const auto document = BoundedFileReader::readWholeFile(*folder + QStringLiteral("/catalog.json"),
                                                           EquipmentBlueprints::kMaximumDocumentBytes);
    if (!document)
        return std::nullopt;
    const std::optional<EquipmentBlueprints::Catalogue> catalogue =
        EquipmentBlueprints::decodeCatalogue(*document);
    if (!catalogue)
        return std::nullopt;
    const auto previews = EquipmentBlueprints::loadPreviews(*catalogue, *folder);
    const double elapsed = bench::milliseconds(Clock::now() - started);
    if (decoded->recipes.size() != f.recipes || !previews || previews->size() != f.equipment.entries)
        return std::nullopt;
    return elapsed;
}

void backgroundLoad(benchmark::State &state)
{
    const Fixtures &f = fixtures();
    for (auto _ : state) {
        const std::optional<double> stall = backgroundStallMs(f);
        if (!stall) {
            state.SkipWithError("a background load did not deliver the fixture");
            break;
        }
        state.SetIterationTime(*stall / 1e3);
    }
}

void synchronousLoad(benchmark::State &state)
{
    const Fixtures &f = fixtures();
    for (auto _ : state) {
        const std::optional<double> elapsed = synchronousLoadMs(f);
        if (!elapsed) {
            state.SkipWithError("a synchronous load did not deliver the fixture");
            break;
        }
        state.SetIterationTime(*elapsed / 1e3);
    }
}

// Keeps the median of every benchmark's repetitions, in milliseconds.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    MedianReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
                medians[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const Fixtures &f = fixtures();
    if (f.recipes == 0 || f.equipment.entries != kPreviewCount) {
        std::fprintf(stderr, "bench_startup_stall: could not write the fixtures\n");
        return 1;
    }
    std::printf(
        "fixtures: cache file %lld bytes, %lld recipes; snapshot %d entries, %lld preview bytes (%s)\n",
        static_cast<long long>(f.cacheBytes), static_cast<long long>(f.recipes), f.equipment.entries,
        static_cast<long long>(f.equipment.previewBytes), f.equipment.format.constData());

    benchmark::RegisterBenchmark("synchronous_load", synchronousLoad)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(kSynchronousRuns);
    benchmark::RegisterBenchmark("background_load_stall", backgroundLoad)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(kBackgroundRuns);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto synchronous = reporter.medians.find("synchronous_load");
    const auto stall = reporter.medians.find("background_load_stall");
    if (synchronous == reporter.medians.end() || stall == reporter.medians.end() ||
        synchronous->second <= 0) {
        std::fprintf(stderr, "bench_startup_stall: a measurement failed\n");
        return 1;
    }
    std::printf("BENCH startup_recipe_cache_and_equipment_snapshot_main_thread_stall value=%.3fms "
                "baseline=synchronous_cache_and_snapshot_load:%.3fms ratio=%.4f goal=<=%.2f\n",
                stall->second, synchronous->second, stall->second / synchronous->second, kStallGoalRatio);
    return 0;
}
