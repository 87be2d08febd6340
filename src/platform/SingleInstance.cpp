/*
 * Decides by a file lock whether this process serves or forwards, then runs that side from socket
 * and timer signals. On the primary, a connection goes from acceptConnections() to readMessage(),
 * and stays in m_connections until it is answered or dropped. On the secondary, forward() stores
 * the encoded message, connectToPrimary() retries until a server answers, sendMessage() writes,
 * and takeAcknowledgement() judges the reply. Every started forward ends in finishForward(),
 * whichever signal comes first. start() has to come before forward(), which refuses any role but
 * secondary.
 */
#include "platform/SingleInstance.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mirvak {
namespace {

// The user id of the process at the other end of a connected local socket.
std::optional<uid_t> peerUid(qintptr descriptor)
{
    if (descriptor < 0)
        return std::nullopt;
    struct ucred credentials {
    };
    socklen_t length = sizeof credentials;
    // The kernel supplies these credentials, so the peer cannot state a user id of its own
    // choosing.
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

} // namespace

SingleInstance::SingleInstance(const QString &runtimeDirectory, const SingleInstanceOptions &options,
                               QObject *parent)
    : QObject(parent), m_directory(runtimeDirectory), m_options(options), m_forwardTimer(new QTimer(this)),
      m_retryTimer(new QTimer(this))
{
    m_forwardTimer->setSingleShot(true);
    connect(m_forwardTimer, &QTimer::timeout, this, [this] { finishForward(ForwardResult::timedOut); });
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, &SingleInstance::connectToPrimary);
}

SingleInstance::~SingleInstance()
{
    // The server goes first: closing it removes the socket file, which must happen while the lock
    // is still held, or a new primary's fresh socket could be the one removed.
    delete m_server;
    m_server = nullptr;
    if (m_lockDescriptor >= 0)
        ::close(m_lockDescriptor);
}

QString SingleInstance::socketPath() const
{
    return m_directory + QStringLiteral("/MIRVAK.qx.socket");
}

QString SingleInstance::lockPath() const
{
    return m_directory + QStringLiteral("/MIRVAK.qx.lock");
}

uid_t SingleInstance::trustedUid() const
{
    return m_options.trustedUid.value_or(::geteuid());
}

Result<SingleInstance::Role, SingleInstance::StartError> SingleInstance::start()
{
    // A second flock through a newly opened descriptor would conflict with our own lock and make a
    // primary look like a secondary. After a failure the role is still undecided, so a repeated
    // call tries again.
    if (m_role != Role::undecided)
        return m_role;

    // O_CLOEXEC keeps the descriptor out of programs this process starts; an inherited copy would
    // hold the lock after we exit. O_NOFOLLOW refuses a symbolic link standing at the lock's name.
    const int descriptor =
        ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return fail(StartError::cannotLock);
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close() may overwrite errno.
        const int error = errno;
        ::close(descriptor);
        if (error != EWOULDBLOCK)
            return fail(StartError::cannotLock);
        m_role = Role::secondary;
        return m_role;
    }

    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so no live primary listens there: any socket file is a leftover.
    QLocalServer::removeServer(socketPath());
    if (!server->listen(socketPath())) {
        delete server;
        ::close(descriptor);
        return fail(StartError::cannotListen);
    }
    m_lockDescriptor = descriptor;
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    m_role = Role::primary;
    return m_role;
}

void SingleInstance::acceptConnections()
{
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket *socket = m_server->nextPendingConnection();
        // An unreadable user id is an empty optional, which compares unequal to the trusted one
        // and is refused too. Only connections still waiting for a whole message count towards the
        // limit.
        if (m_connections.size() >= m_options.maxConnections ||
            peerUid(socket->socketDescriptor()) != trustedUid()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Qt stops reading once the buffer is full, so an oversized message never grows past it.
        socket->setReadBufferSize(m_options.limits.maxMessageBytes + 1);
        // Owned by the socket and deleted with it. It is started once and not restarted by
        // arriving data, so a slow sender gets the timeout for the whole message.
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, this, [this, socket] { dropConnection(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { dropConnection(socket); });
        m_connections.insert(socket, deadline);
        deadline->start(m_options.timeoutMilliseconds);
        // Bytes that arrived before readyRead was connected would otherwise go unnoticed until
        // more came.
        readMessage(socket);
    }
}

void SingleInstance::readMessage(QLocalSocket *socket)
{
    if (!m_connections.contains(socket))
        return;
    // Peeking leaves the bytes in the buffer, so each call decodes the message from its start,
    // however it was split.
    const QByteArray received = socket->peek(socket->bytesAvailable());
    SingleInstanceMessage::Decoded decoded = SingleInstanceMessage::decode(received, m_options.limits);
    if (decoded.status == SingleInstanceMessage::Status::incomplete)
        return;
    if (decoded.status == SingleInstanceMessage::Status::invalid) {
        dropConnection(socket);
        return;
    }
    // From here the connection no longer counts as pending. Its deadline may still fire, but
    // dropConnection() then finds no entry and leaves the socket to finish sending the
    // acknowledgement.
    m_connections.remove(socket);
    socket->disconnect(this);
    socket->readAll();
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    const QByteArrayView acknowledgement = SingleInstanceMessage::acknowledgement();
    socket->write(acknowledgement.data(), acknowledgement.size());
    // Closes only after the pending acknowledgement is written, which abort() would discard.
    socket->disconnectFromServer();
    emit openRequested(decoded.paths);
}

void SingleInstance::dropConnection(QLocalSocket *socket)
{
    // Timeout, disconnect and invalid data can all lead here; removing the entry lets only the
    // first one act.
    if (!m_connections.remove(socket))
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void SingleInstance::forward(const QStringList &absolutePaths)
{
    const auto refuseLater = [this](ForwardResult result) {
        QMetaObject::invokeMethod(
            this, [this, result] { emit forwardFinished(result); }, Qt::QueuedConnection);
    };
    if (m_role != Role::secondary) {
        refuseLater(ForwardResult::notSecondary);
        return;
    }
    std::optional<QByteArray> message = SingleInstanceMessage::encode(absolutePaths, m_options.limits);
    // A call during a running forward is refused as well, and leaves the running one untouched.
    if (!message || m_forwarding) {
        refuseLater(ForwardResult::invalidRequest);
        return;
    }
    m_outgoing = *message;
    m_attemptsLeft = std::max(1, m_options.connectAttempts);
    m_forwarding = true;
    // One deadline spans all attempts and the wait for the reply. With the defaults, 20 attempts
    // have 19 pauses of 50 ms between them, 950 ms of the 5000.
    m_forwardTimer->start(m_options.timeoutMilliseconds);
    // From the event loop, so that the outcome never arrives before forward() returns.
    m_retryTimer->start(0);
}

void SingleInstance::connectToPrimary()
{
    if (!m_forwarding)
        return;
    --m_attemptsLeft;
    auto *socket = new QLocalSocket(this);
    m_client = socket;
    connect(socket, &QLocalSocket::connected, this, &SingleInstance::sendMessage);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { takeAcknowledgement(socket); });
    connect(socket, &QLocalSocket::errorOccurred, this, [this, socket](QLocalSocket::LocalSocketError error) {
        if (socket != m_client)
            return;
        // Either no socket file exists or nobody listens behind it, as happens while the primary
        // has its lock but not yet its server. Other errors are not retried.
        const bool nobodyThere =
            error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError;
        if (nobodyThere && socket->state() != QLocalSocket::ConnectedState) {
            socket->disconnect(this);
            socket->deleteLater();
            m_client = nullptr;
            if (m_attemptsLeft > 0)
                m_retryTimer->start(m_options.connectRetryMilliseconds);
            else
                finishForward(ForwardResult::noServer);
            return;
        }
        // The peer closed: its acknowledgement may still sit in the buffer.
        if (!takeAcknowledgement(socket))
            finishForward(ForwardResult::refused);
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        if (socket == m_client && !takeAcknowledgement(socket))
            finishForward(ForwardResult::refused);
    });
    socket->connectToServer(socketPath());
}

bool SingleInstance::takeAcknowledgement(QLocalSocket *socket)
{
    const QByteArrayView expected = SingleInstanceMessage::acknowledgement();
    // False leaves the forward open: on readyRead more bytes may follow, while the handlers for a
    // closed connection turn it into a refusal.
    if (socket != m_client || socket->bytesAvailable() < expected.size())
        return false;
    finishForward(socket->read(expected.size()) == expected ? ForwardResult::accepted
                                                            : ForwardResult::refused);
    return true;
}

void SingleInstance::sendMessage()
{
    if (!m_client)
        return;
    // Checked before the write, so the paths never reach another user's process.
    if (peerUid(m_client->socketDescriptor()) != trustedUid()) {
        finishForward(ForwardResult::refused);
        return;
    }
    m_client->write(m_outgoing);
}

void SingleInstance::finishForward(ForwardResult result)
{
    if (!m_forwarding)
        return;
    // Cleared first, so any later signal or timeout returns at the top and the outcome is reported
    // once.
    m_forwarding = false;
    m_forwardTimer->stop();
    m_retryTimer->stop();
    m_outgoing.clear();
    if (QLocalSocket *socket = m_client) {
        m_client = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    // Emitted last, with all state reset, so a connected slot may call forward() again.
    emit forwardFinished(result);
}

} // namespace mirvak
