#pragma once
// One running instance per user. The first launch becomes the primary: it holds an exclusive lock
// (flock, released by the kernel when the process ends) and listens on a local socket in the
// user's private runtime folder. A later launch finds the lock taken, becomes a secondary and
// forwards its absolute paths to the primary (an empty list means "reopen"); it then quits.
//
// Both sides check the peer's user id (SO_PEERCRED) and the primary reads only a bounded message
// (SingleInstanceMessage), dropping a connection that sends anything else or takes too long.
// A socket file left behind by a primary that died is replaced: only the lock holder listens, so
// whatever socket file it finds is stale.
//
// Main thread only; everything is driven by the event loop (nothing blocks).

#include "platform/Result.h"
#include "platform/SingleInstanceMessage.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace mirvak {

struct SingleInstanceOptions {
    SingleInstanceMessage::Limits limits;
    // How long the primary waits for a whole message, and a secondary for the acknowledgement.
    int timeoutMilliseconds = 5000;
    // A secondary that finds no server retries this often: the primary may hold the lock but not
    // listen yet.
    int connectAttempts = 20;
    int connectRetryMilliseconds = 50;
    // Connections the primary serves at once; more are dropped.
    int maxConnections = 8;
    // The user id a peer must have; the effective user id when not set.
    std::optional<uid_t> trustedUid;
};

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role { undecided, primary, secondary };
    enum class StartError { cannotLock, cannotListen };
    enum class ForwardResult {
        accepted,       // the primary acknowledged the paths
        invalidRequest, // a path is not absolute, or a limit is passed; nothing was sent
        noServer,       // nobody answered on the socket
        refused,        // the peer is another user, or it closed without acknowledging
        timedOut,
        notSecondary, // start() did not make this object a secondary
    };
    Q_ENUM(ForwardResult)

    // Socket and lock live in `runtimeDirectory` (see RuntimeDirectory).
    explicit SingleInstance(const QString &runtimeDirectory, const SingleInstanceOptions &options = {},
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    QString socketPath() const;
    QString lockPath() const;

    // Decides the role: primary (listening) when the lock could be taken, secondary when another
    // process holds it. Call once.
    Result<Role, StartError> start();
    Role role() const { return m_role; }

    // Secondary only: sends the paths to the primary; forwardFinished() reports the outcome once,
    // always after this call returned.
    void forward(const QStringList &absolutePaths);

signals:
    // Primary: another launch asked to open these paths, or to reopen when the list is empty.
    void openRequested(const QStringList &paths);
    void forwardFinished(mirvak::SingleInstance::ForwardResult result);

private:
    void acceptConnections();
    void readMessage(QLocalSocket *socket);
    void dropConnection(QLocalSocket *socket);

    void connectToPrimary();
    void sendMessage();
    // Finishes the forward when the acknowledgement (or anything else) has arrived.
    bool takeAcknowledgement(QLocalSocket *socket);
    void finishForward(ForwardResult result);

    uid_t trustedUid() const;

    QString m_directory;
    SingleInstanceOptions m_options;
    Role m_role = Role::undecided;
    int m_lockDescriptor = -1;

    // Primary.
    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, QTimer *> m_connections;

    // Secondary, during one forward.
    QPointer<QLocalSocket> m_client;
    QTimer *m_forwardTimer = nullptr;
    QTimer *m_retryTimer = nullptr;
    QByteArray m_outgoing;
    int m_attemptsLeft = 0;
    bool m_forwarding = false;
};

} // namespace mirvak
