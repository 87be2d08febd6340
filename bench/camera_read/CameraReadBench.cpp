// How much reading a camera file in 4 MiB ranges through the read queue costs over one whole read.
//
// A 24 MB file is read whole through a camera session (the queue's six ranged reads, each written
// straight into the file's buffer) and, as the baseline, with one read of the whole file from the
// same camera device into a buffer allocated the same way, in the same run:
// - over libgphoto2's "Directory Browse" driver on a "disk:" port of a temporary folder, which does
//   not read ranges: the connection fetches the file once and serves the ranges from it;
// - over the tests' fake camera, which copies each range out of memory.
// Each figure is the median of 9 reads, the two sides taking turns. Goal: the queue within 1.3× of
// the whole read.
//
// Both sides run on warm memory. By default glibc hands a block this large out as fresh pages (and
// trims freed heap back to the system), and which side gets recycled pages then depends on the order
// of allocations, not on the reading: the whole read reused the pages of its previous sample while
// the queue's chunks and joined file faulted every page in anew (about 25 ms per 4 MiB chunk on a
// virtual machine), which made the fake camera look 100× slower than one whole read and the
// directory driver 20× faster. The allocator is therefore told to keep freed memory for reuse
// (mallopt below), so the figures compare copies and event-loop turns, not page faults.

#include "camera/CameraSession.h"
#include "camera/GphotoCameraDevice.h"
#include "common/BenchFigures.h"
#include "platform/SystemClock.h"
#include "support/AwaitTask.h"

#include "support/camera/FakeCameraDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <malloc.h>
#include <optional>
#include <vector>

using namespace mirvak;

namespace {

constexpr qint64 kFileSize = 24'000'000;
constexpr int kSamples = 9;

QByteArray photoBytes()
{
    QByteArray bytes(kFileSize, Qt::Uninitialized);
    quint32 state = 0x2545F491;
    for (qint64 index = 0; index < kFileSize; ++index) {
        state = state * 1664525u + 1013904223u;
        bytes[index] = char(state >> 24);
    }
    return bytes;
}

// One sample: the time of one run of `read`, which answers the bytes it read.
using Sample = std::function<std::optional<QByteArray>()>;

double timeOf(const Sample &read)
{
    const auto started = std::chrono::steady_clock::now();
    const std::optional<QByteArray> bytes = read();
    const double elapsed = bench::milliseconds(std::chrono::steady_clock::now() - started);
    if (!bytes || bytes->size() != kFileSize) {
        std::fprintf(stderr, "camera_read: a read failed\n");
        std::exit(1);
    }
    return elapsed;
}

// Times both sides in turns (a load that comes and goes on the machine then weighs on both alike),
// after one untimed run of each that also checks the bytes, and prints the medians.
void compare(const char *figure, const Sample &ranged, const Sample &whole, const QByteArray &expected)
{
    for (const Sample *read : {&ranged, &whole}) {
        if ((*read)() != expected) {
            std::fprintf(stderr, "camera_read: %s read other bytes than the file's\n", figure);
            std::exit(1);
        }
    }
    std::vector<double> rangedSamples;
    std::vector<double> wholeSamples;
    for (int index = 0; index < kSamples; ++index) {
        wholeSamples.push_back(timeOf(whole));
        rangedSamples.push_back(timeOf(ranged));
    }
    const double value = bench::median(rangedSamples);
    const double baseline = bench::median(wholeSamples);
    std::printf("BENCH %s value=%.2fms baseline=one_whole_read:%.2fms ratio=%.2f goal=<=1.3\n", figure, value,
                baseline, value / baseline);
}

// One read of the whole file from `device`, into a buffer allocated as the queue allocates its own.
Sample wholeRead(CameraDevice &device, const CameraFileInfo &info)
{
    return [&device, info]() -> std::optional<QByteArray> {
        QByteArray bytes(info.size, Qt::Uninitialized);
        const CameraDevice::ReadResult read = test::awaitTask(device.read(info, 0, info.size, bytes.data()));
        if (!read.ok() || read.value() != info.size)
            return std::nullopt;
        return bytes;
    };
}

// The whole file through the session's read queue, in 4 MiB ranges.
Sample queuedRead(CameraSession &session, const ImageReference &reference)
{
    return [&session, reference]() -> std::optional<QByteArray> {
        CameraReadQueue::Reply read =
            test::awaitTask(session.readData(reference, QUuid::createUuid(), false));
        if (!read.ok())
            return std::nullopt;
        return std::move(read).value();
    };
}

std::optional<CameraFileInfo> listedFile(const CameraDevice &device, const QByteArray &name)
{
    for (const CameraFileInfo &file : device.mediaFiles())
        if (file.name == name)
            return file;
    return std::nullopt;
}

void benchDirectoryDriver(const QByteArray &bytes)
{
    QTemporaryDir folder;
    QDir().mkpath(folder.filePath(QStringLiteral("DCIM/100TEST")));
    QFile file(folder.filePath(QStringLiteral("DCIM/100TEST/P1000001.JPG")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::exit(1);
    file.close();
    const QByteArray port = "disk:" + QFile::encodeName(folder.path());

    // A session of the real device (its worker thread and all); both sides read through it.
    SystemClock clock;
    auto device = std::make_shared<GphotoCameraDevice>(QStringLiteral("Directory Browse"),
                                                       QString::fromUtf8(port), clock);
    CameraSession session(device, clock);
    session.addClient();
    QEventLoop loop;
    QObject::connect(&session, &CameraSession::changes, &loop, &QEventLoop::quit);
    loop.exec();
    const std::optional<CameraFileInfo> info = listedFile(*device, "P1000001.JPG");
    if (!session.isReady() || session.entries().isEmpty() || !info)
        std::exit(1);
    compare("camera_read_directory_driver_4MiB_ranges", queuedRead(session, session.entries().first().image),
            wholeRead(*device, *info), bytes);
}

void benchFakeCamera(const QByteArray &bytes)
{
    SystemClock clock;
    auto device = std::make_shared<test::FakeCameraDevice>();
    const CameraFileInfo info = device->addFile("/DCIM/100TEST", "P1000001.JPG", bytes);
    CameraSession session(device, clock);
    session.addClient();
    device->finishOpen();
    device->completeCatalogue();
    compare("camera_read_fake_camera_4MiB_ranges", queuedRead(session, session.entries().first().image),
            wholeRead(*device, info), bytes);
}

} // namespace

int main(int argc, char **argv)
{
    // See the top of the file: freed blocks are reused rather than returned to the system.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const QByteArray bytes = photoBytes();
    benchDirectoryDriver(bytes);
    benchFakeCamera(bytes);
    return 0;
}
