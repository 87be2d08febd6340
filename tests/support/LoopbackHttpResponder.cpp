/*
 * A small HTTP/1.1 server on the loopback interface that answers requests with responses set in
 * advance and records what was asked. Incoming bytes collect in a Connection; processInput() cuts
 * complete requests out of them, looks up the response by target and sends, holds or drops it.
 * Generated bodies are fed out by streamMore() as the socket drains. While a response is held or
 * still streaming, further requests on that connection wait in its input, so answers keep the
 * order of the requests; releaseHeld() and the end of a stream resume processing.
 */
#include "support/LoopbackHttpResponder.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace mirvak::test {
namespace {

// Limits how much input may collect without the blank line that ends a header.
constexpr qint64 kMaximumHeaderBytes = 64 * 1024;
constexpr qint64 kStreamPiece = 64 * 1024;
// streamMore() pauses once this much is waiting in the socket, so a large generated body is never
// held in memory whole.
constexpr qint64 kStreamHighWater = 256 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 304:
        return "Not Modified";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

QByteArray chunk(const QByteArray &data)
{
    // The size is hexadecimal: 26 bytes are announced as 1a. Empty data would produce the
    // end-of-body chunk, so callers pass at least one byte.
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

} // namespace

LoopbackHttpResponder::Response LoopbackHttpResponder::Response::json(QByteArray body, int status)
{
    Response response;
    response.status = status;
    response.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
    response.body = std::move(body);
    return response;
}

LoopbackHttpResponder::LoopbackHttpResponder(QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this))
{
    // Answers targets without a response of their own until setFallback() replaces it.
    m_fallback.status = 404;
    m_fallback.body = "not found";
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackHttpResponder::onNewConnection);
}

LoopbackHttpResponder::~LoopbackHttpResponder()
{
    qDeleteAll(m_connections);
}

bool LoopbackHttpResponder::listen()
{
    // Port 0 lets the system pick a free one, so tests can run side by side. baseUrl() has the
    // real port only after this succeeds.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QUrl LoopbackHttpResponder::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_server->serverPort());
    return url;
}

void LoopbackHttpResponder::respond(const QString &target, Response response)
{
    // The key is compared with the target as the client sends it, including any query string.
    m_responses.insert(target, std::move(response));
}

QByteArray LoopbackHttpResponder::requestHeader(qsizetype index, const QByteArray &name) const
{
    // An index without a request gives an empty list, and so an empty result.
    for (const QByteArray &raw : m_requestHeads.value(index)) {
        const QByteArray line = raw.trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

void LoopbackHttpResponder::setFallback(Response response)
{
    m_fallback = std::move(response);
}

int LoopbackHttpResponder::heldCount() const
{
    int count = 0;
    // Connections whose socket has gone no longer count, even if their response was never
    // released.
    for (const Connection *connection : m_connections)
        count += connection->waiting && connection->socket ? 1 : 0;
    return count;
}

void LoopbackHttpResponder::releaseHeld()
{
    // Iterates over a copy, so changes to m_connections during the loop do not disturb it.
    const QList<Connection *> connections = m_connections;
    for (Connection *connection : connections) {
        if (!connection->waiting)
            continue;
        // Cleared before processInput(), which would otherwise return without looking at requests
        // that arrived in the meantime.
        connection->waiting = false;
        Response response = connection->pending;
        response.held = false;
        send(connection, response);
        processInput(connection);
    }
}

void LoopbackHttpResponder::onNewConnection()
{
    // One signal can stand for several connections, so the queue is emptied.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *connection = new Connection;
        connection->socket = socket;
        m_connections.append(connection);
        connect(socket, &QTcpSocket::readyRead, this, [this, connection] {
            if (connection->socket)
                connection->input.append(connection->socket->readAll());
            processInput(connection);
        });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, connection] { streamMore(connection); });
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            ++m_clientDisconnects;
            emit clientDisconnected();
        });
        // Deletion is deferred because the socket is still emitting its signal. The Connection
        // stays in the list until the destructor, which is why its socket is tested before use.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackHttpResponder::processInput(Connection *connection)
{
    // Loops because one read can deliver several requests.
    while (connection->socket && !connection->waiting && connection->generatedRemaining == 0) {
        const qsizetype headerEnd = connection->input.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            if (connection->input.size() > kMaximumHeaderBytes)
                connection->socket->abort();
            return;
        }
        const QByteArray head = connection->input.left(headerEnd);
        const QList<QByteArray> lines = head.split('\n');
        qint64 contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) == 0)
                contentLength = line.mid(colon + 1).trimmed().toLongLong();
        }
        // The 4 is the blank line's CR LF CR LF: a header ending at 50 with a 10-byte body needs
        // 64 bytes of input.
        if (connection->input.size() < headerEnd + 4 + contentLength)
            return; // the request body is still arriving
        // Removes this request alone; bytes of a following one stay for the next round.
        connection->input.remove(0, headerEnd + 4 + contentLength);

        // "GET /a?x=1 HTTP/1.1" gives "/a?x=1". value() yields an empty target when the line has
        // too few parts.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        const QString target = QString::fromLatin1(requestLine.value(1));
        m_requests.append(target);
        // Appended together with the target, so an index means the same request in both lists.
        m_requestHeads.append(lines.mid(1));
        emit requestReceived(target);

        // Looked up after requestReceived(), so a directly connected slot can still set the
        // response for this very request.
        const Response response = m_responses.value(target, m_fallback);
        if (response.dropConnection) {
            connection->socket->abort();
            return;
        }
        if (response.held) {
            connection->waiting = true;
            connection->pending = response;
            return;
        }
        send(connection, response);
    }
}

void LoopbackHttpResponder::send(Connection *connection, const Response &response)
{
    QTcpSocket *socket = connection->socket;
    if (!socket)
        return;
    // A generated body is sent chunked whether or not `chunked` is set; a size of zero or more
    // selects it.
    const bool chunked = response.chunked || response.generatedBodySize >= 0;
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    if (chunked)
        out += "Transfer-Encoding: chunked\r\n";
    else
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: keep-alive\r\n\r\n";

    if (response.generatedBodySize >= 0) {
        socket->write(out);
        connection->generatedRemaining = response.generatedBodySize;
        // An empty generated body is ended here, because streamMore() returns at once when nothing
        // remains.
        if (connection->generatedRemaining == 0) {
            socket->write("0\r\n\r\n");
            return;
        }
        streamMore(connection);
        return;
    }
    if (chunked) {
        // At least one byte per piece, or a chunk size of zero would loop forever. A 10-byte body
        // with size 4 goes out as 4, 4 and 2.
        const qint64 piece = qMax<qint64>(1, response.chunkSize);
        for (qint64 at = 0; at < response.body.size(); at += piece)
            out += chunk(response.body.mid(at, piece));
        out += "0\r\n\r\n";
    } else {
        out += response.body;
    }
    m_bodyBytesWritten += response.body.size();
    socket->write(out);
}

void LoopbackHttpResponder::streamMore(Connection *connection)
{
    QTcpSocket *socket = connection->socket;
    if (!socket || connection->generatedRemaining == 0)
        return;
    // Resumed by bytesWritten when the limit stops it. A body of 150000 bytes is cut into 65536,
    // 65536 and 18928.
    while (connection->generatedRemaining > 0 && socket->bytesToWrite() < kStreamHighWater) {
        const qint64 size = qMin(kStreamPiece, connection->generatedRemaining);
        socket->write(chunk(QByteArray(size, ' ')));
        connection->generatedRemaining -= size;
        m_bodyBytesWritten += size;
    }
    if (connection->generatedRemaining == 0) {
        socket->write("0\r\n\r\n");
        // Requests that arrived during the stream were left in the input, and no further readyRead
        // may come for them.
        processInput(connection);
    }
}

} // namespace mirvak::test
