// Listing a folder of 10,000 image files (camera-style names, mixed dates) and sorting the listing,
// as the navigator does for every folder it opens, against a plain readdir + fstatat walk of the
// same folder. The folder is warm: both are run once before timing. Each repetition times the walk
// right before the listing, so that both see the same load of the machine.

#include "common/BenchFigures.h"
#include "images/FileImageSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace {

using mirvak::bench::median;
using mirvak::bench::milliseconds;

using Clock = std::chrono::steady_clock;

constexpr int kFiles = 10000;
constexpr int kRepetitions = 15;
constexpr double kGoal = 2.0;

QString g_folder;
std::vector<double> g_walkMs;
std::vector<double> g_nameSortMs;
std::vector<double> g_dateSortMs;

// Names as cameras write them: several makers, numbered runs, upper and lower case.
QString cameraName(int i)
{
    switch (i % 5) {
    case 0:
        return QStringLiteral("P%1.JPG").arg(1010000 + i, 7, 10, QLatin1Char('0'));
    case 1:
        return QStringLiteral("P%1.ORF").arg(1010000 + i, 7, 10, QLatin1Char('0'));
    case 2:
        return QStringLiteral("_DSC%1.ARW").arg(i, 5, 10, QLatin1Char('0'));
    case 3:
        return QStringLiteral("IMG_%1.jpg").arg(i);
    default:
        return QStringLiteral("DSCF%1.RAF").arg(i, 5, 10, QLatin1Char('0'));
    }
}

bool makeFolder(const QString &folder)
{
    quint32 state = 12345;
    for (int i = 0; i < kFiles; ++i) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + cameraName(i));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const char bytes[64] = {};
        const bool written = ::write(fd, bytes, size_t(i % 64)) >= 0;
        ::close(fd);
        state = state * 1664525u + 1013904223u;
        struct timespec times[2] = {{0, UTIME_OMIT},
                                    {time_t(1500000000 + state % 200000000), long(state % 1000000000)}};
        if (!written || ::utimensat(AT_FDCWD, path.constData(), times, 0) != 0)
            return false;
    }
    return true;
}

// The baseline: every item's status, as a listing needs it, and nothing else.
size_t plainWalk(const QByteArray &folder)
{
    DIR *directory = ::opendir(folder.constData());
    if (!directory)
        return 0;
    size_t count = 0;
    while (const dirent *item = ::readdir(directory)) {
        struct stat status = {};
        if (::fstatat(::dirfd(directory), item->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode))
            count += size_t(status.st_size >= 0);
    }
    ::closedir(directory);
    return count;
}

template <mirvak::ImageSortField field> void listFolderAndSort(benchmark::State &state)
{
    const QByteArray folder = QFile::encodeName(g_folder);
    const QString anyFile = g_folder + QLatin1Char('/') + cameraName(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto start = Clock::now();
        const size_t walked = plainWalk(folder);
        g_walkMs.push_back(milliseconds(Clock::now() - start));
        state.ResumeTiming();

        start = Clock::now();
        QList<mirvak::ImageEntry> entries = mirvak::FileImageSource::listFolder(anyFile);
        mirvak::sortEntries(entries, field, mirvak::SortDirection::ascending);
        (field == mirvak::ImageSortField::name ? g_nameSortMs : g_dateSortMs)
            .push_back(milliseconds(Clock::now() - start));
        if (entries.size() != kFiles || walked != size_t(kFiles))
            state.SkipWithError("a walk or a listing missed files");
        benchmark::DoNotOptimize(entries);
    }
}

void printLine(const char *figure, const std::vector<double> &values, double baseline)
{
    const double value = median(values);
    std::printf("BENCH %s value=%.2fms baseline=readdir_fstatat:%.2fms ratio=%.2f goal=<=%.1f\n", figure,
                value, baseline, value / baseline, kGoal);
}

} // namespace

BENCHMARK(listFolderAndSort<mirvak::ImageSortField::name>)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(listFolderAndSort<mirvak::ImageSortField::modificationDate>)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir directory;
    g_folder = directory.path();
    if (!makeFolder(g_folder)) {
        std::fprintf(stderr, "bench_images_list: cannot make the folder in %s\n", qPrintable(g_folder));
        return 1;
    }
    // Warm: the directory and inodes cached, the type tables and the collator built.
    plainWalk(QFile::encodeName(g_folder));
    QList<mirvak::ImageEntry> warm = mirvak::FileImageSource::listFolder(g_folder + QStringLiteral("/x"));
    mirvak::sortEntries(warm, mirvak::ImageSortField::name, mirvak::SortDirection::ascending);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (g_walkMs.empty() || g_nameSortMs.empty() || g_dateSortMs.empty())
        return 1;
    const double baseline = median(g_walkMs);
    printLine("images_list_10k_sorted_by_name", g_nameSortMs, baseline);
    printLine("images_list_10k_sorted_by_date", g_dateSortMs, baseline);
    return 0;
}
