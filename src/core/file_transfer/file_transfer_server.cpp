/*
 * Receives files over TLS for one receiving session. It listens on the local address, answers
 * ungranted peers with a 403, and feeds one request's body at a time into a ReceiverBatch.
 * Requests from granted peers queue in m_waiting, and serveNext makes the first one m_active. It
 * begins that file from the "header" header and reads the body until the disk backlog is full,
 * resuming on writeDrained. When the body is complete the batch finishes the file and the answer
 * is sent. failRequest or release then clears m_active and serves the next waiting request.
 */
#include "core/file_transfer/file_transfer_server.h"

#include "core/context/app_context.h"
#include "core/device/storage_folder.h"
#include "core/global_state/globals.h"
#include "core/http/http_server.h"
#include "core/http/http_server_connection.h"
#include "providers/app_state_provider.h"
#include "providers/receiving_provider.h"

#include <QDateTime>
#include <QHostAddress>

#include <cstdio>

namespace ovra {

namespace {

http::HttpServerLimits receiverLimits()
{
    http::HttpServerLimits limits;
    // Kept-alive connections are never closed for idleness; a peer that stops mid-request still
    // hits the stall time-out.
    limits.idleTimeout = std::chrono::milliseconds(0);
    // Caps connections from any one address at eight.
    limits.maxConnectionsPerAddress = 8;
    return limits;
}

// Ungranted peers only ever get a 403; this many of their connections are let in for it, the
// rest are closed at accept, so they cannot take the slots a granted sender needs.
constexpr int kMaxUngrantedConnections = 4;

} // namespace

FileTransferServer::FileTransferServer(AppContext& context, ReceivingProvider& receiving,
                                       AppStateProvider& appState, Wiring wiring, QObject* parent)
    : QObject(parent),
      m_context(context),
      m_receiving(receiving),
      m_appState(appState),
      m_wiring(std::move(wiring))
{
}

FileTransferServer::~FileTransferServer()
{
    close();
}

ReceiveResult FileTransferServer::start(const QSslConfiguration& tls)
{
    // Every start failure is logged under FILE_TRANSFER_HOST and returned with its kind.
    auto fail = [this](ReceiveErrorKind kind, const QString& message) {
        m_context.log().report(QStringLiteral("FILE_TRANSFER_HOST"), message);
        return ReceiveResult::failure(kind, message);
    };

    const QString address = m_context.localAddress().getIp();
    ReceiverBatch::Directories directories;
    directories.temporary = m_context.platform().temporaryDirectory();
    try {
        // An exception from the storage lookup and an absent folder both end in NoStorageFolder.
        directories.storage = externalDirectoryOvra(m_context.platform(), m_context.settings()).value_or(QString());
    } catch (const std::exception& error) {
        return fail(ReceiveErrorKind::NoStorageFolder, QString::fromUtf8(error.what()));
    }
    if (directories.storage.isEmpty())
        return fail(ReceiveErrorKind::NoStorageFolder, QStringLiteral("This device has no storage folder."));

    m_server = new http::HttpServer(receiverLimits(), this);
    // Granted peers are preferred when connections are accepted; at most kMaxUngrantedConnections
    // others get through.
    m_server->preferPeers(
        [this](const QHostAddress& peer) { return m_wiring.isGranted && m_wiring.isGranted(peer.toString()); },
        kMaxUngrantedConnections);
    if (!m_server->listen(QHostAddress(address), port, tls)) {
        const QString reason = m_server->errorString();
        // Deleted and nulled so that isListening() and close() see no server after a failed start.
        delete m_server;
        m_server = nullptr;
        return fail(ReceiveErrorKind::ListenFailed,
                    QStringLiteral("Cannot listen on %1:%2: %3").arg(address).arg(port).arg(reason));
    }
    m_batch = std::make_unique<ReceiverBatch>(m_context, m_receiving, m_wiring.hooks, directories, this);
    // Only after binding: a second receiver that failed to start must not sweep the folders of
    // the one that holds the port.
    m_batch->prepareFolders();
    connect(m_batch.get(), &ReceiverBatch::fileStored, this, &FileTransferServer::fileStored);
    connect(m_batch.get(), &ReceiverBatch::batchFinished, this, &FileTransferServer::batchFinished);
    // The disk caught up: go on with the body (its end arrives as bodyFinished once it is all read).
    connect(m_batch.get(), &ReceiverBatch::writeDrained, this, [this] {
        if (m_active)
            readBody(m_active);
    });
    connect(m_server, &http::HttpServer::newConnection, this, &FileTransferServer::adopt);

    // Marked as hosted only once the server is listening and the folders are prepared.
    m_appState.setServerHosted(true);
    // A true value on the kill stream closes the server; close() cancels this subscription.
    m_kill = killStream().subscribe(this, [this](bool stop) {
        if (stop)
            close();
    });
    std::fputs("FILE TRANSFER SERVER: OK\n", stdout);
    std::fflush(stdout);
    return {};
}

bool FileTransferServer::isListening() const
{
    return m_server && m_server->isListening();
}

void FileTransferServer::close()
{
    m_kill.cancel();
    // close() leaves m_server in place, so closed is emitted on every call while a server exists,
    // the destructor's call included.
    if (!m_server)
        return;
    m_server->close();
    emit closed();
}

void FileTransferServer::adopt(http::HttpServerConnection* connection)
{
    connect(connection, &http::HttpServerConnection::requestStarted, this,
            [this, connection] { onRequestStarted(connection); });
    connect(connection, &http::HttpServerConnection::bodyReadyRead, this, [this, connection] {
        if (connection == m_active)
            readBody(connection);
    });
    connect(connection, &http::HttpServerConnection::bodyFinished, this, [this, connection] {
        if (connection == m_active)
            finishRequest(connection);
    });
    connect(connection, &http::HttpServerConnection::requestFailed, this,
            [this, connection](http::HttpError, const QString& message) {
                if (connection == m_active && m_batch->finishing())
                    return;  // the whole body is in; the file is kept, the answer is dropped
                if (connection == m_active)
                    failRequest(connection, ReceiveResult::failure(ReceiveErrorKind::Interrupted, message));
                else
                    m_waiting.removeAll(connection);
            });
    connect(connection, &http::HttpServerConnection::responseSent, this, [this, connection] {
        if (connection == m_active)
            release(connection);
    });
    connect(connection, &http::HttpServerConnection::closed, this, [this, connection] {
        m_waiting.removeAll(connection);
        if (connection == m_active) {
            if (m_batch->finishing())
                return;  // as for requestFailed
            // The peer left in the middle of its request.
            if (m_batch->fileInProgress())
                failRequest(connection,
                            ReceiveResult::failure(ReceiveErrorKind::Interrupted,
                                                   QStringLiteral("The connection closed before the file was complete.")));
            else
                release(connection);
        }
    });
}

void FileTransferServer::onRequestStarted(http::HttpServerConnection* connection)
{
    const QString peer = connection->peerAddress().toString();
    // A missing isGranted hook refuses every peer.
    if (!m_wiring.isGranted || !m_wiring.isGranted(peer)) {
        // Not granted by the permission step: nothing is read, nothing changes.
        connection->respond(403);
        return;
    }
    m_waiting.append(connection);
    serveNext();
}

void FileTransferServer::serveNext()
{
    // A file whose answer waits for the disk still holds the receiver, even if its peer is gone.
    if (m_batch->finishing())
        return;
    // One request at a time: the loop stops as soon as a request stays active, and moves past each
    // one that fails at once.
    while (!m_active && !m_waiting.isEmpty()) {
        QPointer<http::HttpServerConnection> next = m_waiting.takeFirst();
        // Connections that were destroyed or carry no request are skipped; the QPointer turns null
        // when a waiting connection is deleted.
        if (!next || !next->hasRequest())
            continue;
        // Made active before the checks, so that failRequest clears it again and aborts this
        // connection.
        m_active = next;
        // Read before the presence check; a missing header gives an empty string, which is
        // rejected just below anyway.
        const QString header = QString::fromUtf8(next->request().headers.value("header"));
        const QString peer = next->peerAddress().toString();
        if (!next->request().headers.contains("header")) {
            failRequest(next, ReceiveResult::failure(ReceiveErrorKind::MissingHeader,
                                                     QStringLiteral("The request carries no \"header\" header.")));
            continue;
        }
        if (const ReceiveResult begun = m_batch->beginFile(header, peer); !begun) {
            failRequest(next, begun);
            continue;
        }
        next->acceptBody();
        readBody(next);
        // A body that is already complete when accepted and fully read is finished here instead of
        // waiting for another signal.
        if (m_active == next && next->isBodyComplete())
            finishRequest(next);
    }
}

void FileTransferServer::readBody(http::HttpServerConnection* connection)
{
    // The touch hook hears of the peer only when body bytes are waiting.
    if (m_wiring.touch && connection->bodyBytesAvailable() > 0)
        m_wiring.touch(connection->peerAddress().toString());
    // Stops when the batch's write backlog is full; writeDrained calls readBody again to continue.
    while (m_active == connection && connection->bodyBytesAvailable() > 0 && !m_batch->writeBacklogFull()) {
        if (const ReceiveResult written = m_batch->writeChunk(connection->readBody()); !written) {
            failRequest(connection, written);
            return;
        }
    }
}

void FileTransferServer::finishRequest(http::HttpServerConnection* connection)
{
    readBody(connection);
    // Nothing is finished while body bytes remain unread, another request is active, no file is in
    // progress, or a finish is already under way.
    if (m_active != connection || !m_batch->fileInProgress() || m_batch->finishing()
        || connection->bodyBytesAvailable() > 0)
        return;
    // The connection is held as a QPointer because the peer may be gone by the time the answer is
    // ready.
    m_batch->finishFile([this, connection = QPointer(connection)](const FileAnswer& finished) {
        if (!finished) {
            failRequest(connection, finished.result);
            return;
        }
        if (!connection || connection->isClosed()) {
            // Its peer left while the disk caught up: the file is kept, nobody is answered.
            m_active.clear();
            serveNext();
            return;
        }
        // The answer's responseSent then releases the connection and serves the next request.
        connection->respond(200, finished.answer.toUtf8());
    });
}

void FileTransferServer::failRequest(http::HttpServerConnection* connection, const ReceiveResult& error)
{
    m_batch->failRequest(error);
    // m_active is cleared before abort(), so any closed or requestFailed it brings finds the
    // connection inactive and does not fail the file twice.
    if (m_active == connection)
        m_active.clear();
    if (connection && !connection->isClosed())
        connection->abort();
    // Serving goes on with the next waiting request whether or not this one was active.
    serveNext();
}

void FileTransferServer::release(http::HttpServerConnection* connection)
{
    // Only the active connection frees the receiver; releasing another one just tries the queue
    // again.
    if (m_active == connection)
        m_active.clear();
    serveNext();
}

} // namespace ovra
