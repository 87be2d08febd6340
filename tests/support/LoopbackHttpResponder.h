#pragma once
// A scripted HTTP/1.1 server on 127.0.0.1 (random port) for network tests. Each response is chosen
// by the request target exactly as the request line carries it (path and query, e.g.
// "/api/community/list?kind=recipe&offset=0"); unknown targets get the fallback (404 by default).
//
// Keep-alive connections, one request at a time per connection. A response may be sent chunked,
// streamed from a generated body as fast as the client reads it, held until released, or replaced
// by dropping the connection. Main thread; runs on the test's event loop.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <utility>

class QTcpServer;
class QTcpSocket;

namespace mirvak::test {

class LoopbackHttpResponder : public QObject
{
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // Send the body with Transfer-Encoding: chunked, in pieces of chunkSize bytes.
        bool chunked = false;
        qint64 chunkSize = 64 * 1024;
        // When >= 0: the body is this many filler bytes, produced only as the client reads them
        // (chunked), so a client that gives up early stops the server too.
        qint64 generatedBodySize = -1;
        // Sent only when releaseHeld() is called.
        bool held = false;
        // Close the connection instead of answering.
        bool dropConnection = false;

        static Response json(QByteArray body, int status = 200);
    };

    explicit LoopbackHttpResponder(QObject *parent = nullptr);
    ~LoopbackHttpResponder() override;

    // Starts listening on 127.0.0.1 on a free port; false when that failed.
    bool listen();
    // http://127.0.0.1:<port>
    QUrl baseUrl() const;

    void respond(const QString &target, Response response);
    void setFallback(Response response);

    // The request targets in order of arrival.
    QStringList requests() const { return m_requests; }
    // The value of header `name` (any case) of request `index` in order of arrival; empty when absent.
    QByteArray requestHeader(qsizetype index, const QByteArray &name) const;
    // Connections the client closed so far (an aborted request closes its connection).
    int clientDisconnects() const { return m_clientDisconnects; }
    // Body bytes written to sockets so far, over all responses.
    qint64 bodyBytesWritten() const { return m_bodyBytesWritten; }
    // Sends every held response.
    void releaseHeld();
    int heldCount() const;

signals:
    void requestReceived(const QString &target);
    void clientDisconnected();

private:
    struct Connection {
        QPointer<QTcpSocket> socket;
        QByteArray input;
        bool waiting = false;          // a held response blocks this connection
        Response pending;              // the held response
        qint64 generatedRemaining = 0; // filler bytes still to stream
    };

    void onNewConnection();
    void processInput(Connection *connection);
    void send(Connection *connection, const Response &response);
    void streamMore(Connection *connection);

    QTcpServer *m_server = nullptr;
    QHash<QString, Response> m_responses;
    Response m_fallback;
    QStringList m_requests;
    QList<QList<QByteArray>> m_requestHeads; // the header lines of each request
    int m_clientDisconnects = 0;
    qint64 m_bodyBytesWritten = 0;
    QList<Connection *> m_connections;
};

} // namespace mirvak::test
