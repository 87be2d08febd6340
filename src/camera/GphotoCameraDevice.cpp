/*
 * Each request is posted to the worker, which makes the blocking call on the connection and sends
 * the outcome back to the main thread, where the fields are changed and the signals emitted. Since
 * the worker runs jobs in order, a close waits for the reads posted before it. m_sessionGeneration
 * goes up at each open and close request, so an answer can tell whether its session is still the
 * current one. While a session is open, a timer, a poll on the worker and its answer follow each
 * other in turn.
 */
#include "camera/GphotoCameraDevice.h"

#include "camera/CameraAnswer.h"
#include "camera/CameraWorkerThread.h"
#include "camera/GphotoCameraConnection.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace mirvak {

namespace {

// Runs `function` with the device on the main thread, if the device still exists then. Callable
// from the worker: the QPointer is only read on the main thread.
template <class Function> void onMainThread(QPointer<GphotoCameraDevice> device, Function function)
{
    // Queued even when called from the main thread, so `function` never runs inside the call that
    // posts it, and outcomes arrive in the order they were sent.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [device, function = std::move(function)]() mutable {
            if (device)
                function(*device);
        },
        Qt::QueuedConnection);
}

} // namespace

GphotoCameraDevice::GphotoCameraDevice(QString model, QString port, Clock &clock)
    : m_model(std::move(model)), m_port(std::move(port)), m_clock(clock),
      m_connection(std::make_shared<GphotoCameraConnection>(m_model.toUtf8(), m_port.toUtf8())),
      m_worker(new CameraWorkerThread(QStringLiteral("camera %1").arg(m_port)))
{
}

GphotoCameraDevice::~GphotoCameraDevice()
{
    // The connection is released on the worker, after every request already posted: it exits the
    // camera there.
    std::shared_ptr<GphotoCameraConnection> connection = std::move(m_connection);
    m_worker->post([connection]() mutable { connection.reset(); });
    m_worker->finish();
}

void GphotoCameraDevice::requestOpenSession()
{
    const quint64 generation = ++m_sessionGeneration;
    const QPointer<GphotoCameraDevice> self(this);
    const std::shared_ptr<GphotoCameraConnection> connection = m_connection;
    // The job holds the connection itself and only a weak pointer to the device, so it can run to
    // its end after the device has gone; its outcome is then dropped.
    m_worker->post([self, connection, generation] {
        // Runs on the worker once per folder walked; only the number crosses to the main thread,
        // and itemsAdded() tells listeners that it moved. m_files is not filled until the open has
        // finished.
        const auto progress = [self](int percent) {
            onMainThread(self, [percent](GphotoCameraDevice &device) {
                device.m_percent = percent;
                emit device.itemsAdded();
            });
        };
        GphotoCameraConnection::Files files = connection->open(progress);
        onMainThread(self, [files = std::move(files), generation](GphotoCameraDevice &device) {
            if (!files.ok()) {
                emit device.sessionOpened(files.error().isEmpty() ? QStringLiteral("Unknown error")
                                                                  : files.error());
                return;
            }
            device.m_files = files.value();
            device.m_percent = 100;
            // False when a close was requested while the camera was opening: an open posted as
            // generation 1 finds 2 here. The signals below are sent all the same, but no event
            // poll starts.
            device.m_open = generation == device.m_sessionGeneration;
            emit device.sessionOpened(QString());
            emit device.catalogueComplete();
            // Tested after the signals, because a slot may have asked for the session to close in
            // the meantime.
            if (device.m_open)
                device.scheduleEventPoll();
        });
    });
}

void GphotoCameraDevice::requestCloseSession()
{
    // Takes effect at once, before the worker gets to the close: a poll already under way finds
    // its generation outdated and neither changes m_files nor starts the next timer.
    ++m_sessionGeneration;
    m_open = false;
    m_eventPoll.reset();
    const QPointer<GphotoCameraDevice> self(this);
    const std::shared_ptr<GphotoCameraConnection> connection = m_connection;
    m_worker->post([self, connection] {
        connection->exit();
        onMainThread(self, [](GphotoCameraDevice &device) { emit device.sessionClosed(); });
    });
}

void GphotoCameraDevice::scheduleEventPoll()
{
    m_eventPoll = m_clock.startTimer(kEventPollInterval, [this] { pollEvents(); });
}

void GphotoCameraDevice::pollEvents()
{
    // Moved to a local so that the timer whose callback is running lives until this function
    // returns, and m_eventPoll is free for the next one.
    const std::unique_ptr<Clock::Timer> firing = std::move(m_eventPoll);
    const quint64 generation = m_sessionGeneration;
    const QPointer<GphotoCameraDevice> self(this);
    const std::shared_ptr<GphotoCameraConnection> connection = m_connection;
    m_worker->post([self, connection, generation] {
        const bool changed = connection->pollEvents();
        std::optional<GphotoCameraConnection::Files> files;
        // The events say only that something changed, so the whole file system is listed again, in
        // the same job and before any read queued behind it.
        if (changed)
            files = connection->walk();
        onMainThread(self, [files = std::move(files), generation](GphotoCameraDevice &device) {
            if (generation != device.m_sessionGeneration || !device.m_open)
                return;
            // A walk that failed keeps the last catalogue; the next event tries again.
            if (files && files->ok()) {
                device.m_files = files->value();
                emit device.itemsAdded();
            }
            // Started only once the answer is in, so polls do not pile up behind long reads on the
            // worker.
            device.scheduleEventPoll();
        });
    });
}

// `file` is taken by value because the task outlives the call. `destination` must stay valid until
// the worker has answered. A read that runs after a close finds no camera and answers
// disconnected.
QCoro::Task<CameraDevice::ReadResult> GphotoCameraDevice::read(CameraFileInfo file, qint64 offset,
                                                               qint64 length, char *destination)
{
    const CameraAnswer<ReadResult> answer;
    const std::shared_ptr<GphotoCameraConnection> connection = m_connection;
    // The worker writes into `destination`; this task finishes only after the answer, which the
    // worker posts once it has written the last byte.
    m_worker->post([answer, connection, file, offset, length, destination] {
        answer.resolveFromAnyThread(connection->read(file, offset, length, destination));
    });
    co_return co_await answer;
}

} // namespace mirvak
