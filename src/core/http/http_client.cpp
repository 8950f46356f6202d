/*
 * Sends HTTP/1.1 requests one at a time to a single host and port, over plain TCP or a TlsSocket,
 * reusing a kept-alive connection. send() checks and queues replies; startNext() takes the first
 * live one and either reuses the connected socket or opens a new one. Each exchange moves through
 * the Phase values Connecting, AwaitContinue, Sending and AwaitResponse, then back to Idle, with
 * one single-shot timer re-armed for each phase. The head is written directly, an HttpBodyWriter
 * paced by bytesWritten sends the body, and response bytes go from m_input through m_parser. Every
 * end passes through finishCurrent(), and dropSocket() tears down the lookup, writer and socket
 * together.
 */
#include "core/http/http_client.h"

#include "core/http/detail/http_body_writer.h"
#include "core/http/detail/tls_client_context.h"
#include "core/http/detail/tls_socket.h"
#include "core/http/http_log.h"
#include "core/http/http_serializer.h"

#include "core/network/socket_address.h"

#include <QBuffer>
#include <QHostInfo>
#include <QTcpSocket>

namespace ovra::http {

namespace {

// The most readAvailable() takes from the socket per pass.
constexpr qint64 kReadBlock = 256 * 1024;
// Set on every socket by watchSocket(). On a TlsSocket it also bounds the decrypted buffer.
constexpr qint64 kSocketReadBuffer = 1024 * 1024;
// A server that ignores "Expect: 100-continue" gets the body after this wait, as curl does.
constexpr std::chrono::milliseconds kContinueWait{1000};

// Without a body, these methods get no Content-Length; every other method gets "Content-Length:
// 0".
bool isBodylessMethod(QByteArrayView method)
{
    return method == "GET" || method == "HEAD";
}

// Returns an empty string when the request is acceptable, otherwise the reason. Framing headers
// are refused because writeRequestStart() derives them from the body length.
QString checkRequest(const HttpRequest& request, const QIODevice* body)
{
    if (!HttpHeaders::isValidName(request.method))
        return QStringLiteral("invalid method");
    if (!isValidTarget(request.target))
        return QStringLiteral("invalid request target");
    for (const auto& [name, value] : request.headers.entries()) {
        if (!HttpHeaders::isValidName(name) || !HttpHeaders::isValidValue(value))
            return QStringLiteral("invalid header field %1").arg(QString::fromLatin1(name.left(64)));
        if (HttpHeaders::namesEqual(name, "Content-Length") || HttpHeaders::namesEqual(name, "Transfer-Encoding"))
            return QStringLiteral("the body framing is set by the client");
    }
    if (body && !body->isReadable())
        return QStringLiteral("the body device is not open for reading");
    return {};
}

// Any error not listed maps to HttpError::Network.
HttpError errorFor(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return HttpError::ConnectionRefused;
    case QAbstractSocket::HostNotFoundError: return HttpError::HostNotFound;
    case QAbstractSocket::RemoteHostClosedError: return HttpError::ConnectionClosed;
    case QAbstractSocket::SocketTimeoutError: return HttpError::Timeout;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError: return HttpError::Tls;
    default: return HttpError::Network;
    }
}

} // namespace

HttpClient::HttpClient(const QString& host, quint16 port, const HttpClientOptions& options, QObject* parent)
    : QObject(parent),
      m_host(host),
      m_port(port),
      m_options(options),
      m_parser(options.maxResponseHeaderBytes, options.maxResponseBody)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HttpClient::onTimeout);
}

HttpClient::~HttpClient()
{
    dropSocket();
}

// An invalid request still gets a reply object, already completed with InvalidRequest. A negative
// bodyLength means the length is unknown and leads to chunked encoding.
HttpClientReply* HttpClient::send(const HttpRequest& request, std::unique_ptr<QIODevice> body, qint64 bodyLength)
{
    const QString problem = checkRequest(request, body.get());
    auto* reply = new HttpClientReply(this, request, std::move(body), bodyLength);
    if (!problem.isEmpty()) {
        reply->complete(HttpError::InvalidRequest, problem);
        return reply;
    }
    m_queue.append(reply);
    scheduleNext();
    return reply;
}

// An empty array sends no body device, so non-GET and non-HEAD requests still get "Content-Length:
// 0".
HttpClientReply* HttpClient::send(const HttpRequest& request, const QByteArray& body)
{
    if (body.isEmpty())
        return send(request, std::unique_ptr<QIODevice>{}, 0);
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(body);
    buffer->open(QIODevice::ReadOnly);
    return send(request, std::move(buffer), body.size());
}

// The queue is swapped out first, so a request sent from a completion handler during this call
// lands in the new queue and is not aborted.
void HttpClient::close()
{
    const auto pending = std::exchange(m_queue, {});
    if (m_current)
        failCurrent(HttpError::Aborted, QStringLiteral("client closed"));
    for (const auto& reply : pending)
        if (reply)
            reply->complete(HttpError::Aborted, QStringLiteral("client closed"));
    dropSocket();
}

QString HttpClient::peerText() const
{
    return QStringLiteral("%1:%2").arg(m_host).arg(m_port);
}

// At most one queued startNext() at a time.
void HttpClient::scheduleNext()
{
    if (m_nextScheduled)
        return;
    m_nextScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_nextScheduled = false;
            startNext();
        },
        Qt::QueuedConnection);
}

// Skips replies that were deleted (the QPointer is null) or already finished. The open socket is
// reused only while it reports ConnectedState.
void HttpClient::startNext()
{
    if (m_current)
        return;
    while (!m_queue.isEmpty() && !m_current) {
        QPointer<HttpClientReply> next = m_queue.takeFirst();
        if (next && !next->isFinished())
            m_current = next;
    }
    if (!m_current)
        return;
    if (isConnected() && m_socket->state() == QAbstractSocket::ConnectedState)
        beginExchange();
    else
        openSocket();
}

// Any previous connection is dropped first. A TLS host given as a literal address connects at once
// with no host name, so the certificate must name that address. A plain socket resolves the name
// itself in connectToHost().
void HttpClient::openSocket()
{
    dropSocket();
    m_phase = Phase::Connecting;
    ++m_connectionsOpened;
    armTimer(m_options.connectTimeout);
    qCDebug(lcOvraHttp) << "connecting to" << peerText() << (m_options.tls ? "(TLS)" : "");
    if (m_options.tls) {
        const QHostAddress address(m_host);
        if (!address.isNull())
            connectTls(address, {});
        else  // the certificate must then name the host; the socket needs its address first
            m_lookupId = QHostInfo::lookupHost(m_host, this, &HttpClient::onHostFound);
        return;
    }
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QAbstractSocket::connected, this, &HttpClient::onConnected);
    watchSocket();
    // A failed bind is reported from the event loop through failConnectLater(), not from inside
    // send().
    if (!bindOutgoing(*m_socket, m_options.sourceAddress)) {
        failConnectLater(HttpError::Network, m_socket->errorString());
        return;
    }
    m_socket->connectToHost(m_host, m_port);
}

void HttpClient::watchSocket()
{
    m_socket->setReadBufferSize(kSocketReadBuffer);
    connect(m_socket, &QIODevice::readyRead, this, &HttpClient::onReadyRead);
    connect(m_socket, &QIODevice::bytesWritten, this, &HttpClient::onBytesWritten);
    connect(m_socket, &QAbstractSocket::disconnected, this, &HttpClient::onDisconnected);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &HttpClient::onSocketError);
}

// A connection that cannot even start fails from the event loop, like a refused one.
void HttpClient::failConnectLater(HttpError error, const QString& message)
{
    QMetaObject::invokeMethod(
        this,
        [this, error, message] {
            // A queued failure is dropped if the exchange has already left Connecting or finished.
            if (m_phase == Phase::Connecting && m_current)
                failCurrent(error, message);
        },
        Qt::QueuedConnection);
}

// Ignored if the exchange ended during the lookup. Only the first resolved address is tried.
void HttpClient::onHostFound(const QHostInfo& info)
{
    m_lookupId = -1;
    if (m_phase != Phase::Connecting || !m_current)
        return;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        failCurrent(HttpError::HostNotFound, info.errorString());
        return;
    }
    connectTls(info.addresses().constFirst(), m_host);
}

void HttpClient::connectTls(const QHostAddress& address, const QString& hostName)
{
    auto context = detail::TlsClientContext::shared();
    if (!context) {
        failConnectLater(HttpError::Tls, QStringLiteral("TLS is not available"));
        return;
    }
    m_tls = new detail::TlsSocket(std::move(context), m_options.pinnedCertificateDigest,
                                  m_options.tls->extraCaDer, this);
    m_socket = m_tls;
    // onConnected is tied to encrypted() and not to connected(), so the request starts only after
    // the handshake.
    connect(m_tls, &detail::TlsSocket::encrypted, this, &HttpClient::onConnected);
    watchSocket();
    m_tls->connectToPeer(address, m_port, m_options.sourceAddress, hostName);
}

// The socket's signals are cut before abort(), so its disconnected() and errorOccurred() do not
// reach this client again. deleteLater() is used because this may run inside one of that socket's
// own signals. Leftover input belongs to the dropped connection and is cleared.
void HttpClient::dropSocket()
{
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    if (m_writer) {
        m_writer->stop();
        m_writer->disconnect(this);
        m_writer->deleteLater();
        m_writer = nullptr;
    }
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
    m_tls = nullptr;
    m_socketReady = false;
    m_input.clear();
}

void HttpClient::onConnected()
{
    m_socketReady = true;
    // Turns off Nagle's delay, so a small request head does not wait for more data.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (m_phase == Phase::Connecting && m_current)
        beginExchange();
}

void HttpClient::beginExchange()
{
    // The head and the body's first blocks go out in one write at the end of this call.
    QPointer<detail::TlsSocket> tls = m_tls;
    if (tls)
        tls->cork();
    writeRequestStart();
    if (tls)
        tls->uncork();
}

// Example: host "::1" on port 8080 gives "Host: [::1]:8080". A body of unknown length gets chunked
// encoding; a body, or any method other than GET or HEAD, gets Content-Length. So a POST without a
// body sends 0, and a GET sends neither header.
void HttpClient::writeRequestStart()
{
    HttpClientReply* reply = m_current;
    const HttpRequest& request = reply->m_request;
    m_parser.reset();
    if (request.method == "HEAD")
        m_parser.setNoBody();
    m_input.clear();
    m_bodyStarted = false;

    HttpHeaders headers = request.headers;
    if (!headers.contains("Host")) {
        const QString host = m_host.contains(u':') ? u'[' + m_host + u']' : m_host;
        headers.append("Host", QStringLiteral("%1:%2").arg(host).arg(m_port).toUtf8());
    }
    QIODevice* body = reply->m_bodyDevice.get();
    if (body && reply->m_bodyLength < 0)
        headers.append("Transfer-Encoding", "chunked");
    else if (body || !isBodylessMethod(request.method))
        headers.append("Content-Length", QByteArray::number(body ? reply->m_bodyLength : 0));
    m_socket->write(serializeRequestHead(request.method, request.target, headers));

    // Applies only to a non-empty body (chunked counts) and an Expect value matching
    // "100-continue" case-insensitively. The body then waits for a 100 response or for
    // kContinueWait.
    const bool expectContinue = body && reply->m_bodyLength != 0
        && HttpHeaders::namesEqual(headers.value("Expect").trimmed(), "100-continue");
    if (!body) {
        m_phase = Phase::AwaitResponse;
        armTimer(m_options.stallTimeout);
    } else if (expectContinue) {
        m_phase = Phase::AwaitContinue;
        armTimer(kContinueWait);
    } else {
        startBody();
    }
}

// The writer's failure to read the body device ends the request as BodyRead. Its progress updates
// m_bytesSent and emits uploadProgress. Reaching here as a fallback is what lets a server that
// ignores Expect still get the body.
void HttpClient::startBody()
{
    HttpClientReply* reply = m_current;
    m_bodyStarted = true;
    m_phase = Phase::Sending;
    m_writer = new detail::HttpBodyWriter(m_socket, reply->m_bodyDevice.get(), reply->m_bodyLength, this);
    connect(m_writer, &detail::HttpBodyWriter::progress, this, [this](qint64 sent) {
        if (!m_current)
            return;
        m_current->m_bytesSent = sent;
        emit m_current->uploadProgress(sent, m_current->m_bodyLength);
    });
    connect(m_writer, &detail::HttpBodyWriter::done, this, &HttpClient::onBodyDone);
    connect(m_writer, &detail::HttpBodyWriter::failed, this,
            [this](const QString& message) { failCurrent(HttpError::BodyRead, message); });
    armTimer(m_options.stallTimeout);
    m_writer->start();
}

// The writer may finish before the socket has sent its bytes. In that case the stall timeout still
// applies, and only an empty socket queue starts the response wait.
void HttpClient::onBodyDone()
{
    if (m_phase != Phase::Sending)
        return;
    m_phase = Phase::AwaitResponse;
    armTimer(pendingWrite() > 0 ? m_options.stallTimeout : m_options.responseTimeout);
}

qint64 HttpClient::pendingWrite() const
{
    return m_socket ? m_socket->bytesToWrite() : 0;
}

// Each write confirmation re-arms the stall timer and lets the writer queue more body data.
void HttpClient::onBytesWritten()
{
    if (m_phase == Phase::Sending) {
        armTimer(m_options.stallTimeout);
        if (m_writer)
            m_writer->pump();
    } else if (m_phase == Phase::AwaitResponse) {
        armTimer(pendingWrite() > 0 ? m_options.stallTimeout : m_options.responseTimeout);
    }
}

void HttpClient::onReadyRead()
{
    if (!m_socket)
        return;
    if (!m_current || m_phase == Phase::Connecting) {
        // Bytes nobody asked for: this connection is out of step, so the next request gets a fresh one.
        if (m_socket->bytesAvailable() > 0) {
            qCInfo(lcOvraHttp) << "unexpected bytes from" << peerText() << "; dropping the connection";
            dropSocket();
        }
        return;
    }
    QPointer<HttpClient> self(this);
    readAvailable();
    // A request queued from the finished handler of the one just answered starts in this turn:
    // a batch of small uploads would otherwise wait a pass of the event loop for every file.
    if (self && !m_current && !m_queue.isEmpty())
        startNext();
}

// Parses what the socket holds; returns false once the current exchange has ended.
bool HttpClient::readAvailable()
{
    // Each pass reads up to 256 KiB, feeds the parser and removes what it used. Interim 1xx
    // responses reset the parser; a 100 during AwaitContinue starts the body, and a 101 fails. The
    // loop stops when the parser used nothing and the socket is empty, waiting for more bytes.
    while (m_current && m_socket && (m_socket->bytesAvailable() > 0 || !m_input.isEmpty())) {
        if (m_socket->bytesAvailable() > 0)
            m_input.append(m_socket->read(kReadBlock));
        const qsizetype used = m_parser.feed(m_input);
        m_input.remove(0, used);
        if (m_parser.error() != HttpParseError::None) {
            const bool tooLarge = m_parser.error() == HttpParseError::BodyTooLarge
                || m_parser.error() == HttpParseError::HeaderTooLarge
                || m_parser.error() == HttpParseError::ChunkFramingTooLarge;
            failCurrent(tooLarge ? HttpError::ResponseTooLarge : HttpError::Protocol,
                        QStringLiteral("bad response: %1").arg(m_parser.errorString()));
            return false;
        }
        if (m_parser.messageComplete()) {
            const int status = m_parser.status();
            if (status >= 100 && status < 200) {
                if (status == 101) {
                    failCurrent(HttpError::Protocol, QStringLiteral("unexpected protocol switch"));
                    return false;
                }
                m_parser.reset();
                if (m_current->m_request.method == "HEAD")
                    m_parser.setNoBody();
                if (m_phase == Phase::AwaitContinue)
                    startBody();
                continue;
            }
            completeResponse();
            return false;
        }
        if (used == 0 && m_socket->bytesAvailable() <= 0)
            break;
    }
    return bool(m_current);
}

// The socket is dropped before the reply completes, so a request sent from its handler opens a
// fresh connection.
void HttpClient::completeResponse()
{
    HttpResponse response;
    response.status = m_parser.status();
    response.headers = m_parser.headers();
    response.body = m_parser.takeBody();
    const bool bodySent = !m_current->m_bodyDevice || (m_writer && m_writer->isDone());
    // An answer that came before the whole body left the connection mid-request: never reuse it.
    const bool reusable = m_parser.keepAlive() && bodySent && m_input.isEmpty();
    if (!reusable)
        dropSocket();
    finishCurrent(HttpError::None, {}, std::move(response));
}

// While connecting, a close on a TLS socket means the handshake failed. Otherwise buffered bytes
// are parsed first, and finishAtEof() can complete a body delimited by the close.
void HttpClient::onDisconnected()
{
    if (!m_socket)
        return;
    if (!m_current) {
        dropSocket();  // the peer closed an idle kept-alive connection
        return;
    }
    if (m_phase == Phase::Connecting) {
        failCurrent(m_tls ? HttpError::Tls : HttpError::ConnectionClosed,
                    QStringLiteral("the peer closed the connection while connecting"));
        return;
    }
    if (!readAvailable())
        return;
    m_parser.finishAtEof();
    if (m_parser.messageComplete()) {
        completeResponse();
        return;
    }
    const bool midUpload = m_bodyStarted && m_writer && !m_writer->isDone();
    failCurrent(HttpError::ConnectionClosed, midUpload ? QStringLiteral("the peer closed the connection during the upload")
                                                       : QStringLiteral("the peer closed the connection before answering"));
}

// readAvailable() returns false once it has completed or failed the exchange, so nothing more is
// reported then.
void HttpClient::onSocketError()
{
    if (!m_socket)
        return;
    const auto error = m_socket->error();
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;  // disconnected() follows and may still complete a response
    // A reset right after a complete early answer (403 before the body) still delivers it.
    if (m_current && m_phase != Phase::Connecting && !readAvailable())
        return;
    const QString message = m_socket->errorString();
    if (m_current)
        failCurrent(errorFor(error), message);
    else
        dropSocket();
}

// A missed 100 Continue is not a failure; the body is sent anyway. In AwaitResponse, unsent bytes
// mean the upload stalled rather than the server being slow to answer.
void HttpClient::onTimeout()
{
    switch (m_phase) {
    case Phase::Connecting:
        failCurrent(HttpError::Timeout,
                    QStringLiteral("no connection within %1 ms").arg(m_options.connectTimeout.count()));
        break;
    case Phase::AwaitContinue:
        startBody();
        break;
    case Phase::Sending:
        failCurrent(HttpError::Timeout,
                    QStringLiteral("no upload progress for %1 ms").arg(m_options.stallTimeout.count()));
        break;
    case Phase::AwaitResponse:
        if (pendingWrite() > 0)
            failCurrent(HttpError::Timeout,
                        QStringLiteral("no upload progress for %1 ms").arg(m_options.stallTimeout.count()));
        else
            failCurrent(HttpError::Timeout,
                        QStringLiteral("no answer within %1 ms").arg(m_options.responseTimeout.count()));
        break;
    case Phase::Idle:
        break;
    }
}

// The connection is never reused after a failure. The message is prefixed with host:port.
void HttpClient::failCurrent(HttpError error, const QString& message)
{
    qCInfo(lcOvraHttp) << "request to" << peerText() << "failed:" << httpErrorName(error) << message;
    dropSocket();
    finishCurrent(error, QStringLiteral("%1: %2").arg(peerText(), message));
}

// m_current is cleared before complete(), so a send() from the reply's handler queues normally,
// and scheduleNext() picks it up.
void HttpClient::finishCurrent(HttpError error, const QString& message, HttpResponse response)
{
    m_timer.stop();
    if (m_writer) {
        m_writer->stop();
        m_writer->disconnect(this);
        m_writer->deleteLater();
        m_writer = nullptr;
    }
    QPointer<HttpClientReply> reply = std::exchange(m_current, nullptr);
    m_phase = Phase::Idle;
    if (reply)
        reply->complete(error, message, std::move(response));
    scheduleNext();
}

// A zero or negative timeout disables the timer for that phase.
void HttpClient::armTimer(std::chrono::milliseconds timeout)
{
    if (timeout.count() > 0)
        m_timer.start(timeout);
    else
        m_timer.stop();
}

// Aborting the current reply also drops its connection. A queued reply is removed from the queue
// and completed.
void HttpClient::abortReply(HttpClientReply* reply)
{
    if (reply == m_current) {
        failCurrent(HttpError::Aborted, QStringLiteral("request aborted"));
        return;
    }
    m_queue.removeAll(QPointer<HttpClientReply>(reply));
    reply->complete(HttpError::Aborted, QStringLiteral("request aborted"));
}

// Unlike abortReply(), the reply is not completed. A half-done exchange leaves the connection
// unusable, so it is dropped.
void HttpClient::forget(HttpClientReply* reply)
{
    if (reply == m_current) {
        dropSocket();
        m_timer.stop();
        m_current = nullptr;
        m_phase = Phase::Idle;
        scheduleNext();
        return;
    }
    m_queue.removeAll(QPointer<HttpClientReply>(reply));
}

} // namespace ovra::http
