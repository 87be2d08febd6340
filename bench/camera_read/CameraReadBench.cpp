// How much reading a camera file in 4 MiB ranges through the read queue costs over one whole read.
//
// A 24 MB file is read whole through a camera session (the queue's six ranged reads) and, as the
// baseline, with one read of the whole file from the same camera, in the same run:
// - over libgphoto2's "Directory Browse" driver on a "disk:" port of a temporary folder, which does
//   not read ranges: the connection fetches the file once and serves the ranges from it;
// - over the tests' fake camera, which copies each range out of memory.
// Each figure is the median of 9 reads. Goal: the queue within 1.3× of the whole read.
//
// Both sides run on warm memory. By default glibc hands a block this large out as fresh pages (and
// trims freed heap back to the system), and which side gets recycled pages then depends on the order
// of allocations, not on the reading: the whole read reused the pages of its previous sample while
// the queue's chunks and joined file faulted every page in anew (about 25 ms per 4 MiB chunk on a
// virtual machine), which made the fake camera look 100× slower than one whole read and the
// directory driver 20× faster. The allocator is therefore told to keep freed memory for reuse
// (mallopt below), so the figures compare copies and event-loop turns, not page faults.

#include "camera/CameraSession.h"
#include "camera/GphotoCameraConnection.h"
#include "camera/GphotoCameraDevice.h"
#include "common/BenchFigures.h"
#include "platform/SystemClock.h"
#include "support/AwaitTask.h"

#include "FakeCameraDevice.h"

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

double medianMs(const std::function<bool()> &sample)
{
    std::vector<double> samples;
    for (int index = 0; index < kSamples; ++index) {
        const auto started = std::chrono::steady_clock::now();
        if (!sample()) {
            std::fprintf(stderr, "camera_read: a read failed\n");
            std::exit(1);
        }
        samples.push_back(bench::milliseconds(std::chrono::steady_clock::now() - started));
    }
    return bench::median(samples);
}

void printFigure(const char *figure, double value, const char *baseline, double baselineValue)
{
    std::printf("BENCH %s value=%.2fms baseline=%s:%.2fms ratio=%.2f goal=<=1.3\n", figure, value, baseline,
                baselineValue, value / baselineValue);
}

// A ready session over `device` (opened by the caller's answers).
QUuid openSession(CameraSession &session)
{
    return session.addClient();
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

    // Baseline: one whole read from the driver.
    GphotoCameraConnection connection("Directory Browse", port);
    const GphotoCameraConnection::Files files = connection.open({});
    if (!files.ok() || files->isEmpty())
        std::exit(1);
    const CameraFileInfo info = files->first();
    const double whole = medianMs([&] {
        const CameraDevice::ReadResult read = connection.read(info, 0, info.size);
        return read.ok() && read->size() == kFileSize;
    });
    connection.exit();

    // The queue through a session of the real device (its worker thread and all).
    SystemClock clock;
    auto device = std::make_shared<GphotoCameraDevice>(QStringLiteral("Directory Browse"),
                                                       QString::fromUtf8(port), clock);
    CameraSession session(device, clock);
    openSession(session);
    QEventLoop loop;
    QObject::connect(&session, &CameraSession::changes, &loop, &QEventLoop::quit);
    loop.exec();
    if (!session.isReady() || session.entries().isEmpty())
        std::exit(1);
    const ImageReference reference = session.entries().first().image;
    const double ranged = medianMs([&] {
        const CameraReadQueue::Reply read =
            test::awaitTask(session.readData(reference, QUuid::createUuid(), false));
        return read.ok() && read->size() == kFileSize;
    });
    printFigure("camera_read_directory_driver_4MiB_ranges", ranged, "one_whole_read", whole);
}

void benchFakeCamera(const QByteArray &bytes)
{
    SystemClock clock;
    auto device = std::make_shared<test::FakeCameraDevice>();
    const CameraFileInfo info = device->addFile("/DCIM/100TEST", "P1000001.JPG", bytes);
    const double whole = medianMs([&] {
        const CameraDevice::ReadResult read = test::awaitTask(device->read(info, 0, info.size));
        return read.ok() && read->size() == kFileSize;
    });
    CameraSession session(device, clock);
    openSession(session);
    device->finishOpen();
    device->completeCatalogue();
    const ImageReference reference = session.entries().first().image;
    const double ranged = medianMs([&] {
        const CameraReadQueue::Reply read =
            test::awaitTask(session.readData(reference, QUuid::createUuid(), false));
        return read.ok() && read->size() == kFileSize;
    });
    printFigure("camera_read_fake_camera_4MiB_ranges", ranged, "one_whole_read", whole);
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
