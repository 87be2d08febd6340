// Decoding and verifying generated public recipe catalogues (one at the 20,000,000-byte limit of a
// download and of the cache file, one of 100,000 entries), and matching a photo against the larger
// one through the catalogue's fingerprint index, with the plain linear matching as the baseline.
// Also times the creation of a catalogue whose cache file is at the limit: the longest stall of the
// calling (main) thread from creation until the cached list is published, beside the synchronous
// read, decode and indexing that creation once did on that thread.
// Prints the figures as BENCH lines after Google Benchmark's own table.

#include "common/BenchFigures.h"
#include "common/GeneratedRecipes.h"
#include "platform/StrictJson.h"
#include "recipe/PublicRecipe.h"
#include "recipe/PublicRecipeCatalog.h"
#include "recipe/PublicRecipeMatchIndex.h"
#include "recipe/SettingsFingerprint.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>

using namespace mirvak;

namespace {

constexpr int kLargeEntryCount = 100'000;
constexpr double kIndexedMatchGoalMs = 0.5;
constexpr int kCreationRuns = 5;
constexpr double kCreationStallGoalMs = 16; // one frame at 60 Hz

// Compact output matters to limitCatalogue, whose size count allows for no whitespace between
// entries.
QByteArray snapshotBytes(const QList<PublicRecipe> &recipes)
{
    const QJsonObject object{{QStringLiteral("updatedAt"), 740'000'000.25},
                             {QStringLiteral("recipes"), PublicRecipe::listToJson(recipes)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Both fields describe the same list: decodeCatalogue decodes bytes and compares the count with
// recipes.
struct Catalogue {
    QList<PublicRecipe> recipes;
    QByteArray bytes; // the cache file's form
};

Catalogue largeCatalogue()
{
    // The fixed seed gives the same random sequence in each run, so figures from different runs
    // can be compared.
    std::mt19937 random(100'000);
    Catalogue catalogue;
    for (int i = 0; i < kLargeEntryCount; ++i)
        catalogue.recipes.append(bench::generatedRecipe(random, i));
    catalogue.bytes = snapshotBytes(catalogue.recipes);
    return catalogue;
}

// As many entries as fit in 20,000,000 bytes of cache file.
Catalogue limitCatalogue()
{
    // Sizes are summed entry by entry, so the whole list need not be serialised again for every
    // candidate.
    std::mt19937 random(20'000'000);
    Catalogue catalogue;
    // Starts from the empty snapshot, which already pays for the braces, the date and the array
    // brackets.
    qint64 size = snapshotBytes({}).size();
    for (int i = 0;; ++i) {
        PublicRecipe entry = bench::generatedRecipe(random, i);
        // The extra byte is the comma between entries. The first entry has none, so entries of 300
        // and 200 bytes count as 502 where the array needs 501: the sum errs on the large side.
        const qint64 entrySize = QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact).size() + 1;
        // The only way out of the loop. An entry that lands exactly on the limit is still
        // accepted.
        if (size + entrySize > PublicRecipeCatalog::kMaximumTotalBytes)
            break;
        size += entrySize;
        catalogue.recipes.append(std::move(entry));
    }
    catalogue.bytes = snapshotBytes(catalogue.recipes);
    return catalogue;
}

// The first call builds both catalogues, whichever is asked for. Callers fetch the reference
// before their timed loop, so generation stays out of the figures, and the reference stays valid
// until the program exits.
const Catalogue &catalogue(bool atLimit)
{
    static const Catalogue limit = limitCatalogue();
    static const Catalogue large = largeCatalogue();
    return atLimit ? limit : large;
}

// Bytes that don't parse or convert give an empty list, which decodeCatalogue notices by its
// count. This uses Qt's parser, while synchronousLoadMs goes through parseStrictJson.
QList<PublicRecipe> decode(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    auto recipes = PublicRecipe::listFromJson(document.object().value(QLatin1String("recipes")));
    return recipes ? *recipes : QList<PublicRecipe>{};
}

void decodeCatalogue(benchmark::State &state, bool atLimit)
{
    const Catalogue &source = catalogue(atLimit);
    for (auto _ : state) {
        // Declared inside the loop, so freeing the decoded list is part of the measured time.
        QList<PublicRecipe> recipes = decode(source.bytes);
        if (recipes.size() != source.recipes.size())
            state.SkipWithError("the catalogue did not decode");
        benchmark::DoNotOptimize(recipes);
    }
    state.counters["entries"] = double(source.recipes.size());
    state.counters["bytes"] = double(source.bytes.size());
}

void verifyCatalogue(benchmark::State &state, bool atLimit)
{
    const Catalogue &source = catalogue(atLimit);
    for (auto _ : state) {
        // The verify figures time this constructor alone, on entries that are already decoded.
        PublicRecipeMatchIndex index(source.recipes);
        benchmark::DoNotOptimize(index);
    }
}

// Photos whose settings are those of catalogue entries spread over the whole list.
QList<ColorRecipeSettings> photos()
{
    QList<ColorRecipeSettings> result;
    const QList<PublicRecipe> &recipes = catalogue(false).recipes;
    // With 100,000 entries the step is 1562, giving indices 7, 1569 and so on to 99,975: at most
    // 65 samples, fewer where an entry has no settings. The list needs at least 64 entries, or the
    // step would be zero and the loop endless.
    for (qsizetype i = 7; i < recipes.size(); i += recipes.size() / 64) {
        if (recipes.at(i).settings)
            result.append(*recipes.at(i).settings);
    }
    return result;
}

void indexedMatch(benchmark::State &state)
{
    // The library may call this function several times, to settle the iteration count and for each
    // repetition. Static objects are built once, before the timed loop begins.
    static const PublicRecipeMatchIndex index(catalogue(false).recipes);
    static const QList<ColorRecipeSettings> samples = photos();
    qsizetype next = 0;
    for (auto _ : state) {
        // Cycles through the samples, so one photo's cost doesn't decide the figure. The remainder
        // needs a non-empty sample list.
        QList<PublicRecipe> matches = index.matches(samples.at(next++ % samples.size()));
        if (matches.isEmpty())
            state.SkipWithError("a photo from the catalogue found no match");
        benchmark::DoNotOptimize(matches);
    }
}

void linearMatch(benchmark::State &state)
{
    static const QList<ColorRecipeSettings> samples = photos();
    const QList<PublicRecipe> &recipes = catalogue(false).recipes;
    // Restarts at zero in each call, so with three iterations every repetition matches samples 0,
    // 1 and 2.
    qsizetype next = 0;
    for (auto _ : state) {
        QList<PublicRecipe> matches = PublicRecipe::matches(samples.at(next++ % samples.size()), recipes);
        if (matches.isEmpty())
            state.SkipWithError("a photo from the catalogue found no match");
        benchmark::DoNotOptimize(matches);
    }
}

// What creating the catalogue costs the calling thread: the longest time it went without returning to
// its event loop, from the start of creation until the cached list was published (a zero-interval
// timer ticks whenever the loop is free).
double creationStallMs(const QString &cachePath)
{
    using Clock = std::chrono::steady_clock;
    // Taken before the constructor, so that work done inside it counts as the first stall.
    const Clock::time_point started = Clock::now();
    PublicRecipeCatalog catalog(QUrl(QStringLiteral("http://127.0.0.1:9")), cachePath);
    Clock::time_point last = Clock::now();
    double longest = bench::milliseconds(last - started);

    QEventLoop loop;
    QTimer ticker;
    ticker.setInterval(0);
    // Each tick closes one gap: ticks at 2, 3 and 15 ms make the longest gap 12 ms. The lambda
    // holds references to locals declared before the ticker, which is destroyed ahead of them.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, bench::milliseconds(now - last));
        last = now;
    });
    // Connected before the loop starts, since this signal is what ends it.
    QObject::connect(&catalog, &PublicRecipeCatalog::cacheLoaded, &loop, &QEventLoop::quit);
    ticker.start();
    // If loading is already over there may be no signal left to wait for, and exec would not
    // return.
    if (catalog.cacheLoading())
        loop.exec();
    longest = std::max(longest, bench::milliseconds(Clock::now() - last)); // the publishing itself
    // A failed load only warns on the error stream; the time is still returned and enters the
    // median.
    if (catalog.recipes().size() != catalogue(true).recipes.size())
        std::fprintf(stderr, "the cache file did not load\n");
    return longest;
}

// What creation did on the calling thread before: read the file, decode it, index its entries.
double synchronousLoadMs(const QString &cachePath)
{
    // The clock is read again before the locals are destroyed, so freeing the list and the index
    // isn't counted here.
    const auto started = std::chrono::steady_clock::now();
    QFile file(cachePath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const auto document = parseStrictJson(file.read(PublicRecipeCatalog::kMaximumTotalBytes + 1));
    auto recipes = PublicRecipe::listFromJson(document ? document->object().value(QLatin1String("recipes"))
                                                       : QJsonValue());
    PublicRecipeMatchIndex index(recipes ? *recipes : QList<PublicRecipe>{});
    benchmark::DoNotOptimize(index);
    return bench::milliseconds(std::chrono::steady_clock::now() - started);
}

void printCreationFigure()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("PublicRecipes-v1.json"));
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(catalogue(true).bytes) < 0)
        return;
    // Flushes the buffered bytes, so that both loaders find the complete file under this path.
    file.close();
    std::vector<double> stalls;
    std::vector<double> synchronous;
    // The two ways alternate, so a change in machine load touches both. The synchronous one goes
    // first, so the file has been read just before each creation is timed.
    for (int i = 0; i < kCreationRuns; ++i) {
        synchronous.push_back(synchronousLoadMs(path));
        stalls.push_back(creationStallMs(path));
    }
    const double stall = bench::median(stalls);
    const double baseline = bench::median(synchronous);
    std::printf("BENCH recipe_catalog_limit_create_main_thread_stall value=%.3fms "
                "baseline=synchronous_read_decode_index:%.3fms ratio=%.4f goal=<=%.0f\n",
                stall, baseline, baseline > 0 ? stall / baseline : 0.0, kCreationStallGoalMs);
}

// Keeps the median of every benchmark's repetitions, in milliseconds.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // Only the library's own median over repetitions is kept; single runs and other
            // aggregates go to the table alone.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
                // The multiplier is units per second, so the division gives seconds: 250
                // microseconds / 1e6 * 1e3 = 0.25 ms.
                const double milliseconds =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
                // function_name leaves out suffixes for repetitions and iterations, so main can
                // look up the plain registered name.
                medians[run.run_name.function_name] = milliseconds;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

void printFigure(const MedianReporter &reporter, const std::string &benchmarkName, const std::string &figure)
{
    // A benchmark that was filtered out on the command line has no median, and then no line is
    // printed.
    const auto found = reporter.medians.find(benchmarkName);
    if (found != reporter.medians.end())
        std::printf("BENCH %s value=%.3fms\n", figure.c_str(), found->second);
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before creationStallMs runs its event loop and timer.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    benchmark::RegisterBenchmark("decode_limit", decodeCatalogue, true)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->Iterations(1);
    benchmark::RegisterBenchmark("verify_limit", verifyCatalogue, true)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->Iterations(1);
    benchmark::RegisterBenchmark("decode_100k", decodeCatalogue, false)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->Iterations(1);
    benchmark::RegisterBenchmark("verify_100k", verifyCatalogue, false)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->Iterations(1);
    // One indexed match is short, so the library repeats it for about 0.1 s per repetition rather
    // than a fixed number of times.
    benchmark::RegisterBenchmark("match_indexed_100k", indexedMatch)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.1)
        ->Repetitions(15);
    benchmark::RegisterBenchmark("match_linear_100k", linearMatch)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->Iterations(3);

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const Catalogue &limit = catalogue(true);
    std::printf("BENCH recipe_catalog_limit_entries value=%lldentries\n",
                static_cast<long long>(limit.recipes.size()));
    std::printf("BENCH recipe_catalog_limit_bytes value=%lldB\n", static_cast<long long>(limit.bytes.size()));
    printFigure(reporter, "decode_limit", "recipe_catalog_limit_decode");
    printFigure(reporter, "verify_limit", "recipe_catalog_limit_verify");
    printFigure(reporter, "decode_100k", "recipe_catalog_100k_decode");
    printFigure(reporter, "verify_100k", "recipe_catalog_100k_verify");
    // Not a registered benchmark, so it runs whatever filter was given.
    printCreationFigure();

    const auto indexed = reporter.medians.find("match_indexed_100k");
    const auto linear = reporter.medians.find("match_linear_100k");
    if (indexed != reporter.medians.end()) {
        // The line is printed in pieces: the baseline and ratio appear only if the linear
        // benchmark also ran, and the goal ends the line either way.
        std::printf("BENCH recipe_catalog_100k_match_indexed value=%.6fms", indexed->second);
        if (linear != reporter.medians.end() && linear->second > 0)
            std::printf(" baseline=linear_match:%.3fms ratio=%.6f", linear->second,
                        indexed->second / linear->second);
        std::printf(" goal=<=%.1f\n", kIndexedMatchGoalMs);
    }
    // Goals are only printed; missing one doesn't change the exit status.
    return 0;
}
