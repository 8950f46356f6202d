/*
 * Runs the probe server. start() turns the certificate into a TLS context, opens the shared
 * listening socket and hands each accepted socket to adopt(), which wraps it in an
 * HttpServerConnection and wires its signals to the handlers below. Requests whose heads have
 * arrived queue in m_waiting, and serveNext() makes them m_current one at a time, starting the
 * elapsed counter and the deadline and letting the body flow. drainCurrent() reads and drops body
 * bytes, and finishCurrent() answers with the count or 413. forget() is the one place that
 * detaches a connection from the queue and the measurement; failure, close and deadline all call
 * it and then serveNext(), so the next request gets its turn.
 */
#include "core/speedometer/speedometer_server.h"

#include "core/encryption/tls_identity.h"
#include "core/http/detail/http_listener.h"
#include "core/http/detail/tls_server_context.h"
#include "core/http/http_server_connection.h"
#include "core/network/shared_port.h"

#include <QHostAddress>
#include <QThread>

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ovra::speedometer {

using http::HttpServerConnection;

namespace {

// Closes within this half second share one trim, because onClosed schedules one only when none is
// pending.
constexpr std::chrono::milliseconds kReleaseDelay{500};

} // namespace

SpeedometerServer::SpeedometerServer(HostValues values, SpeedometerLimits limits, QObject* parent)
    : QObject(parent), m_values(std::move(values)), m_limits(limits), m_deadline(this)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &SpeedometerServer::onDeadline);
}

SpeedometerServer::~SpeedometerServer()
{
    // Cuts every signal from the connections to this server before its members go, so a signal
    // sent while they are being destroyed cannot run a handler on a server that is being torn
    // down.
    for (HttpServerConnection* connection : std::as_const(m_connections))
        connection->disconnect(this);
}

void SpeedometerServer::start()
{
    QSslConfiguration tls;
    try {
        // A certificate or passphrase that cannot be opened throws SecurityContextError, and its
        // text becomes the failure message.
        tls = encryption::TlsIdentity::securityContext(m_values.cert, m_values.passphrase);
    } catch (const encryption::SecurityContextError& error) {
        fail(QString::fromUtf8(error.what()));
        return;
    }
    auto context = http::detail::TlsServerContext::create(tls);
    if (!context) {
        fail(QStringLiteral("the TLS certificate or key cannot be used"));
        return;
    }
    // The context holds the opened key now; the material need not stay around.
    m_values.cert.reset();
    m_values.passphrase.clear();

    QHostAddress address;
    if (!address.setAddress(m_values.address)) {
        fail(QStringLiteral("not an IP address: \"%1\"").arg(m_values.address));
        return;
    }
    QString error;
    // A negative descriptor means failure, with the reason left in error.
    const qintptr descriptor = ovra::openSharedListenSocket(address, kPort, &error);
    if (descriptor < 0) {
        fail(error);
        return;
    }
    auto* listener = new http::detail::HttpListener(std::move(context), this);
    // When the listener cannot take the descriptor, it is closed here so the bound socket does not
    // stay open.
    if (!listener->setSocketDescriptor(descriptor)) {
        const QString reason = listener->errorString();
        delete listener;
        ovra::closeListenSocket(descriptor);
        fail(QStringLiteral("listening on %1:%2 failed: %3").arg(address.toString()).arg(kPort).arg(reason));
        return;
    }
    m_listener = listener;
    // Only the per-address cap goes to the listener; adopt() keeps the total cap by pausing
    // accept.
    m_listener->setAdmission({m_limits.http.maxConnectionsPerAddress, {}, 0});
    connect(m_listener, &http::detail::HttpListener::socketAccepted, this, &SpeedometerServer::adopt);
    // The ready line is flushed at once, before listening() is emitted, so a process reading
    // standard output sees it without buffering delay.
    std::fputs(kReadyLine, stdout);
    std::fflush(stdout);
    emit listening(address.toString(), kPort);
}

void SpeedometerServer::fail(const QString& message)
{
    emit failed(message);
    // Ending the server thread's event loop makes the failure final; nothing is left listening.
    thread()->quit();
}

void SpeedometerServer::adopt(QTcpSocket* socket)
{
    auto* connection = new HttpServerConnection(socket, m_limits.http, this);
    m_connections.append(connection);
    connect(connection, &HttpServerConnection::requestStarted, this, [this, connection] { onRequestStarted(connection); });
    connect(connection, &HttpServerConnection::bodyReadyRead, this, [this, connection] { onBodyActivity(connection); });
    connect(connection, &HttpServerConnection::bodyFinished, this, [this, connection] { onBodyActivity(connection); });
    connect(connection, &HttpServerConnection::requestFailed, this, [this, connection] { onRequestFailed(connection); });
    connect(connection, &HttpServerConnection::closed, this, [this, connection] { onClosed(connection); });
    // With the default limits, the sixteenth adopted connection pauses accepting, and onClosed
    // resumes it once one closes.
    if (m_connections.size() >= m_limits.http.maxConnections)
        m_listener->pauseAccepting();  // later peers wait in the kernel's backlog
}

void SpeedometerServer::onRequestStarted(HttpServerConnection* connection)
{
    // Queued in the order the heads arrive; timing starts only in serveNext, so time spent waiting
    // behind another probe is not counted.
    m_waiting.push_back(connection);
    serveNext();
}

void SpeedometerServer::onBodyActivity(HttpServerConnection* connection)
{
    if (connection != m_current)
        return;  // a waiting request's body stays buffered (and then paused) until its turn
    drainCurrent();
    serveNext();
}

void SpeedometerServer::onRequestFailed(HttpServerConnection* connection)
{
    // A failed request leaves the queue, and if it was being measured its counter and deadline
    // stop, which frees the turn.
    forget(connection);
    serveNext();
}

void SpeedometerServer::onClosed(HttpServerConnection* connection)
{
    forget(connection);
    // forget() runs first, so the closing connection is neither current nor queued by the time it
    // is deleted later.
    m_connections.removeOne(connection);
    connection->deleteLater();
    // m_listener stays null only when start() failed, and then there is nothing to resume.
    if (m_listener && m_connections.size() < m_limits.http.maxConnections)
        m_listener->resumeAccepting();
    if (!m_releaseScheduled) {
        m_releaseScheduled = true;
        QTimer::singleShot(kReleaseDelay, this, &SpeedometerServer::releaseMemory);
    }
    serveNext();
}

void SpeedometerServer::releaseMemory()
{
    // The allocator keeps the freed buffers of closed probes (their sizes vary, so they are not
    // reused in place); during a burst and after it they are given back every so often, once the
    // closed connections and their sockets (deleted later, hence the delay) are gone.
    m_releaseScheduled = false;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void SpeedometerServer::forget(HttpServerConnection* connection)
{
    // std::erase removes every queued entry for the connection, not only the first one.
    std::erase(m_waiting, connection);
    if (connection == m_current) {
        m_counter.stop();
        m_deadline.stop();
        m_current = nullptr;
    }
}

void SpeedometerServer::onDeadline()
{
    HttpServerConnection* connection = m_current;
    if (!connection)
        return;
    // The request ran past maxMeasurement (120 s by default): it is dropped unanswered and the
    // next waiting request gets the server.
    forget(connection);
    connection->abort();
    serveNext();
}

void SpeedometerServer::serveNext()
{
    // This loops because a popped connection may no longer hold a request, and such entries are
    // skipped. drainCurrent() may also finish a fully buffered body at once, leaving m_current
    // null so that the loop takes the next one.
    while (!m_current && !m_waiting.empty()) {
        HttpServerConnection* next = m_waiting.front();
        m_waiting.pop_front();
        if (!next->hasRequest())
            continue;
        m_current = next;
        // The counter starts before acceptBody(), so the time covers the whole body from the
        // moment the turn comes.
        m_counter.start();
        m_deadline.start(m_limits.maxMeasurement);
        next->acceptBody();
        drainCurrent();
    }
}

void SpeedometerServer::drainCurrent()
{
    HttpServerConnection* connection = m_current;
    // m_current is checked again on each round and after the loop, because reading may end the
    // current request through the handlers above.
    while (connection == m_current && connection->bodyBytesAvailable() > 0)
        connection->readBody();  // discarded: only the time it takes to arrive matters
    if (connection != m_current)
        return;
    // The test uses the bytes received so far, so a body is refused as soon as it passes 64 MiB,
    // without waiting for its end.
    if (connection->bodyBytesReceived() > m_limits.maxBodyBytes) {
        finishCurrent(413, QByteArrayLiteral("Payload Too Large"));
        return;
    }
    if (connection->isBodyComplete())
        finishCurrent(200, QByteArray::number(m_counter.stop()));
}

void SpeedometerServer::finishCurrent(int status, const QByteArray& body)
{
    HttpServerConnection* connection = m_current;
    // Measurement state is cleared before respond(), so anything respond() sets off finds no
    // current request and serveNext can move on.
    m_counter.stop();
    m_deadline.stop();
    m_current = nullptr;
    http::HttpResponse response;
    response.status = status;
    response.headers.append("Content-Type", "text/plain; charset=utf-8");
    response.body = body;
    connection->respond(response);
}

} // namespace ovra::speedometer
