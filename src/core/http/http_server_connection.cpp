#include "core/http/http_server_connection.h"

#include "core/http/detail/tls_socket.h"
#include "core/http/http_log.h"
#include "core/http/http_serializer.h"

#include <QPointer>
#include <QTcpSocket>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace ovra::http {

namespace {

// Socket reads in blocks of at most this size; the socket's own buffer is bounded by
// HttpServerLimits::socketReadBuffer so that a paused connection stops taking bytes from the kernel.
constexpr qint64 kReadBlock = 256 * 1024;
constexpr qint64 kSmallPiece = 4096;
// Steps per event-loop pass, so one fast peer cannot starve the others.
constexpr int kMaxStepsPerPass = 32;
// After an early answer, the unread rest of the body is drained this long: closing with unread
// input makes the kernel send a reset, which can destroy the answer before the peer reads it.
constexpr std::chrono::milliseconds kLingerTime{2000};

bool isFramingHeader(QByteArrayView name)
{
    return HttpHeaders::namesEqual(name, "Content-Length") || HttpHeaders::namesEqual(name, "Transfer-Encoding")
        || HttpHeaders::namesEqual(name, "Connection");
}

} // namespace

HttpServerConnection::HttpServerConnection(QTcpSocket* socket, const HttpServerLimits& limits, QObject* parent)
    : QObject(parent),
      m_socket(socket),
      m_tls(qobject_cast<detail::TlsSocket*>(socket)),
      m_limits(limits),
      m_parser(limits.maxHeaderBytes, limits.maxRequestLineBytes, [this](QByteArrayView p) { appendBody(p); }),
      m_peerAddress(socket->peerAddress()),
      m_peerPort(socket->peerPort())
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(qMax<qint64>(limits.socketReadBuffer, kSmallPiece));
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HttpServerConnection::onTimeout);
    m_headDeadline.setSingleShot(true);
    connect(&m_headDeadline, &QTimer::timeout, this, &HttpServerConnection::onHeadDeadline);
    // The first head is due from accept: a peer that connects (or handshakes) and then says
    // nothing does not keep its slot.
    if (m_limits.headTimeout.count() > 0)
        m_headDeadline.start(m_limits.headTimeout);
    connect(m_socket, &QIODevice::readyRead, this, &HttpServerConnection::process);
    connect(m_socket, &QIODevice::bytesWritten, this, &HttpServerConnection::onBytesWritten);
    connect(m_socket, &QAbstractSocket::disconnected, this, &HttpServerConnection::onDisconnected);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &HttpServerConnection::onSocketError);
    if (m_tls)
        connect(m_tls, &detail::TlsSocket::encrypted, this, &HttpServerConnection::armTimer);
    armTimer();
    if (m_socket->bytesAvailable() > 0)
        scheduleProcess();
}

HttpServerConnection::~HttpServerConnection()
{
    m_socket->disconnect(this);
}

bool HttpServerConnection::isEncrypted() const
{
    return m_tls && m_tls->isEncrypted();
}

bool HttpServerConnection::handshaking() const
{
    return isTls() && !isEncrypted();
}

void HttpServerConnection::scheduleProcess()
{
    if (m_processScheduled)
        return;
    m_processScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_processScheduled = false;
            process();
        },
        Qt::QueuedConnection);
}

void HttpServerConnection::continueProcessing()
{
    if (m_inProcess)
        m_processAgain = true;
    else
        scheduleProcess();
}

void HttpServerConnection::process()
{
    if (m_inProcess) {
        m_processAgain = true;
        return;
    }
    QPointer<HttpServerConnection> self(this);
    m_inProcess = true;
    bool more = true;
    for (int steps = 0; more && steps < kMaxStepsPerPass; ++steps) {
        m_processAgain = false;
        more = step() || m_processAgain;
        if (!self)
            return;
    }
    m_inProcess = false;
    if (more)
        scheduleProcess();
    armTimer();
}

bool HttpServerConnection::step()
{
    switch (m_phase) {
    case Phase::Head:
        return stepHead();
    case Phase::Body:
        return stepBody();
    case Phase::Lingering:
        if (m_socket->bytesAvailable() <= 0)
            return false;
        m_socket->skip(m_socket->bytesAvailable());
        return true;
    case Phase::Sending:
        if (!m_responseFlushed)
            return false;
        m_responseFlushed = false;
        onResponseWritten();
        return true;
    case Phase::Closing:
    case Phase::Closed:
        return false;
    }
    return false;
}

QByteArrayView HttpServerConnection::input() const
{
    return m_tls ? m_tls->peekBuffered() : QByteArrayView(m_input);
}

void HttpServerConnection::consumeInput(qsizetype size)
{
    if (m_tls)
        m_tls->consumeBuffered(size);
    else
        m_input.remove(0, size);
}

bool HttpServerConnection::readSome()
{
    if (m_tls)
        return false;  // its buffer is the input
    const qint64 available = m_socket->bytesAvailable();
    if (available <= 0)
        return false;
    const qint64 want = qMin(available, qMin(kReadBlock, m_socket->readBufferSize()));
    const qsizetype old = m_input.size();
    m_input.resize(old + want);
    const qint64 got = m_socket->read(m_input.data() + old, want);
    m_input.resize(old + qMax<qint64>(got, 0));
    return got > 0;
}

bool HttpServerConnection::stepHead()
{
    if (m_closeWhenIdle && !m_parser.hasStarted() && input().isEmpty()) {
        startClose();
        return false;
    }
    if (!input().isEmpty()) {
        const qsizetype used = m_parser.feed(input());
        consumeInput(used);
        if (m_parser.error() != HttpParseError::None) {
            rejectMalformed();
            return false;
        }
        if (m_parser.headComplete()) {
            m_headDeadline.stop();
            m_phase = Phase::Body;
            m_requestActive = true;
            m_bodyAccepted = false;
            m_bodyFinishedSent = false;
            m_responded = false;
            qCDebug(lcOvraHttp) << "request" << request().method << request().target << "from"
                                << m_peerAddress.toString();
            emit requestStarted();
            return true;
        }
        if (used > 0)
            return true;
    }
    return readSome();
}

bool HttpServerConnection::stepBody()
{
    if (!m_parser.messageComplete() && m_bodyBuffered < m_limits.maxBufferedBody) {
        if (!input().isEmpty()) {
            const qint64 before = m_bodyBuffered;
            // A block at a time, so the body buffered here stays within one block of its bound.
            const QByteArrayView block = input().first(qMin<qsizetype>(input().size(), kReadBlock));
            const qsizetype used = m_parser.feed(block);
            consumeInput(used);
            if (m_parser.error() != HttpParseError::None) {
                rejectMalformed();
                return false;
            }
            if (m_bodyBuffered > before) {
                emit bodyReadyRead();
                return true;
            }
            if (used > 0)
                return true;
        }
        if (readSome())
            return true;
    }
    if (m_parser.messageComplete() && m_bodyBuffered == 0 && !m_bodyFinishedSent) {
        m_bodyFinishedSent = true;
        emit bodyFinished();
        return true;
    }
    return false;
}

void HttpServerConnection::appendBody(QByteArrayView piece)
{
    // Tiny pieces are merged so a peer sending one-byte chunks cannot multiply our overhead;
    // others keep their own buffer, since regrowing a merged one would copy it again.
    if (!m_body.empty() && piece.size() < kSmallPiece && m_body.back().size() < kReadBlock)
        m_body.back().append(piece);
    else
        m_body.emplace_back(piece.data(), piece.size());
    m_bodyBuffered += piece.size();
}

void HttpServerConnection::acceptBody()
{
    if (!m_requestActive || m_responded || m_bodyAccepted)
        return;
    m_bodyAccepted = true;
    if (request().expectsContinue && request().hasBody() && m_parser.bodyBytesParsed() == 0)
        m_socket->write(kContinueResponse.data(), kContinueResponse.size());
}

QByteArray HttpServerConnection::readBody()
{
    acceptBody();
    if (m_body.empty())
        return {};
    QByteArray piece = std::move(m_body.front());
    m_body.pop_front();
    m_bodyBuffered -= piece.size();
    // Reading may resume the socket or complete the body; both continue outside this call.
    continueProcessing();
    return piece;
}

void HttpServerConnection::respond(int status, const QByteArray& body)
{
    HttpResponse response;
    response.status = status;
    response.body = body;
    respond(response);
}

void HttpServerConnection::respond(const HttpResponse& response)
{
    if (!m_requestActive || m_responded || m_phase == Phase::Closed) {
        qCWarning(lcOvraHttp) << "respond() without a request waiting for an answer";
        return;
    }
    m_responded = true;
    const bool close = m_closeWhenIdle || !request().keepAlive || !m_parser.messageComplete()
        || HttpHeaders::namesEqual(response.headers.value("Connection"), "close");
    sendResponse(response, close);
}

void HttpServerConnection::sendResponse(const HttpResponse& response, bool close)
{
    int status = response.status;
    if (status < 200 || status > 599) {
        qCWarning(lcOvraHttp) << "invalid response status" << status << "sent as 500";
        status = 500;
    }
    HttpHeaders headers;
    for (const auto& [name, value] : response.headers.entries()) {
        if (isFramingHeader(name))
            continue;
        if (!HttpHeaders::isValidName(name) || !HttpHeaders::isValidValue(value)) {
            qCWarning(lcOvraHttp) << "dropping invalid response header" << name;
            continue;
        }
        headers.append(name, value);
    }
    headers.append("Content-Length", QByteArray::number(response.body.size()));
    if (close)
        headers.append("Connection", "close");
    m_closeAfterResponse = close;
    m_body.clear();
    m_bodyBuffered = 0;
    m_phase = Phase::Sending;
    // A HEAD request learns the length but gets no body. (No request: a 400 for unparsable input.)
    const bool headOnly = m_requestActive && request().method == "HEAD";
    const QByteArray bytes = serializeResponseHead(status, headers) + (headOnly ? QByteArray() : response.body);
    // Under TLS the answer is encrypted and written now rather than a turn of the event loop
    // later: a peer sending many small requests waits for every one of them. What follows its
    // writing (responseSent, the next request) still runs from process(), not inside respond().
    m_inSend = true;
    if (m_tls) {
        m_tls->cork();
        m_tls->write(bytes);
        m_tls->uncork();
    } else {
        m_socket->write(bytes);
    }
    m_inSend = false;
    if (m_responseFlushed)
        continueProcessing();
    armTimer();
}

void HttpServerConnection::rejectMalformed()
{
    qCInfo(lcOvraHttp) << "malformed request from" << m_peerAddress.toString() << ":" << m_parser.errorString();
    failRequest(HttpError::Protocol, m_parser.errorString());
    if (m_phase == Phase::Closed)
        return;
    HttpResponse bad;
    bad.status = 400;
    bad.headers.append("Content-Type", "text/plain; charset=utf-8");
    bad.body = "Bad Request";
    sendResponse(bad, true);
}

qint64 HttpServerConnection::pendingWrite() const
{
    return m_socket->bytesToWrite();
}

void HttpServerConnection::onBytesWritten()
{
    if (m_phase == Phase::Sending) {
        armTimer();
        if (pendingWrite() == 0) {
            if (m_inSend)
                m_responseFlushed = true;  // taken up by step()
            else
                onResponseWritten();
        }
    }
}

void HttpServerConnection::onResponseWritten()
{
    QPointer<HttpServerConnection> self(this);
    if (m_requestActive) {
        m_requestActive = false;
        emit responseSent();
        if (!self)
            return;
    }
    if (m_closeAfterResponse) {
        const bool cleanBoundary = m_parser.messageComplete() && input().isEmpty() && m_socket->bytesAvailable() == 0;
        if (cleanBoundary)
            startClose();
        else
            startLinger();
        return;
    }
    m_parser.reset();
    m_phase = Phase::Head;
    armTimer();
    continueProcessing();  // a pipelined request may already wait in the input
}

void HttpServerConnection::startLinger()
{
    m_phase = Phase::Lingering;
    m_timer.stop();
#ifdef Q_OS_UNIX
    // Plain TCP: everything we sent is with the kernel by now, and a half-close gives the peer its
    // end of stream at once while we keep draining what it still sends. Not under TLS: a Qt 6.4
    // client that is still writing loses the decrypted answer when a bare FIN arrives with it.
    if (!isTls() && pendingWrite() == 0 && m_socket->socketDescriptor() != -1)
        ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
#endif
    m_input.clear();
    m_body.clear();
    m_bodyBuffered = 0;
    armTimer();
    scheduleProcess();
}

void HttpServerConnection::startClose()
{
    if (m_phase == Phase::Closing || m_phase == Phase::Closed)
        return;
    m_phase = Phase::Closing;
    armTimer();
    if (m_socket->state() == QAbstractSocket::UnconnectedState) {
        finish();
        return;
    }
    m_socket->disconnectFromHost();  // flushes what is queued, then closes
}

void HttpServerConnection::closeWhenIdle()
{
    m_closeWhenIdle = true;
    if (m_phase == Phase::Head)
        scheduleProcess();
}

void HttpServerConnection::abort()
{
    if (m_phase == Phase::Closed)
        return;
    failRequest(HttpError::Aborted, QStringLiteral("connection aborted by the server"));
    m_socket->abort();
    finish();
}

void HttpServerConnection::onTimeout()
{
    switch (m_phase) {
    case Phase::Head:
        if (m_parser.hasStarted() || !input().isEmpty())
            qCInfo(lcOvraHttp) << "request head from" << m_peerAddress.toString() << "stalled; closing";
        else
            qCDebug(lcOvraHttp) << "idle connection from" << m_peerAddress.toString() << "closed";
        break;
    case Phase::Body:
    case Phase::Sending:
        failRequest(HttpError::Timeout,
                    QStringLiteral("no progress from the peer for %1 ms").arg(m_limits.stallTimeout.count()));
        break;
    case Phase::Lingering:
    case Phase::Closing:
    case Phase::Closed:
        break;
    }
    if (m_phase == Phase::Closed)
        return;
    m_socket->abort();
    finish();
}

void HttpServerConnection::onHeadDeadline()
{
    if (m_phase != Phase::Head)
        return;
    qCInfo(lcOvraHttp) << (handshaking() ? "TLS handshake" : "request head") << "from" << m_peerAddress.toString()
                       << "not complete after" << m_limits.headTimeout.count() << "ms; closing";
    m_socket->abort();
    finish();
}

void HttpServerConnection::onDisconnected()
{
    if (m_phase == Phase::Closed)
        return;
    failRequest(HttpError::ConnectionClosed, QStringLiteral("the peer closed the connection"));
    finish();
}

void HttpServerConnection::onSocketError()
{
    const auto error = m_socket->error();
    if (error == QAbstractSocket::RemoteHostClosedError || m_phase == Phase::Closed)
        return;  // disconnected() follows
    const bool tls = error == QAbstractSocket::SslHandshakeFailedError || error == QAbstractSocket::SslInternalError
        || error == QAbstractSocket::SslInvalidUserDataError;
    qCInfo(lcOvraHttp) << "connection from" << m_peerAddress.toString() << "failed:" << m_socket->errorString();
    failRequest(tls ? HttpError::Tls : HttpError::Network, m_socket->errorString());
    if (m_phase == Phase::Closed)
        return;
    m_socket->abort();
    finish();
}

void HttpServerConnection::failRequest(HttpError error, const QString& message)
{
    if (!m_requestActive)
        return;
    m_requestActive = false;
    emit requestFailed(error, message);
}

void HttpServerConnection::finish()
{
    if (m_phase == Phase::Closed)
        return;
    m_phase = Phase::Closed;
    m_timer.stop();
    m_headDeadline.stop();
    m_input.clear();
    m_body.clear();
    m_bodyBuffered = 0;
    failRequest(HttpError::ConnectionClosed, QStringLiteral("connection closed"));
    emit closed();
}

void HttpServerConnection::armTimer()
{
    using std::chrono::milliseconds;
    milliseconds timeout{0};
    switch (m_phase) {
    case Phase::Head: {
        const bool headStarted = m_parser.hasStarted() || !input().isEmpty();
        // A later head's deadline runs from its first byte (kept-alive idleness is idleTimeout's).
        if (headStarted && !m_headDeadline.isActive() && m_limits.headTimeout.count() > 0)
            m_headDeadline.start(m_limits.headTimeout);
        if (handshaking())
            timeout = m_limits.stallTimeout;
        else
            timeout = headStarted ? m_limits.stallTimeout : m_limits.idleTimeout;
        break;
    }
    case Phase::Body:
        // Only while we wait for the peer: a paused handler or a pending answer is not the peer's fault.
        if (!m_parser.messageComplete() && m_bodyBuffered < m_limits.maxBufferedBody)
            timeout = m_limits.stallTimeout;
        break;
    case Phase::Sending:
    case Phase::Closing:
        timeout = m_limits.stallTimeout;
        break;
    case Phase::Lingering:
        if (m_timer.isActive())
            return;  // a deadline, not an idle limit: a peer that keeps sending is cut off anyway
        timeout = qMin(kLingerTime, m_limits.stallTimeout);
        break;
    case Phase::Closed:
        break;
    }
    if (timeout.count() > 0)
        m_timer.start(timeout);
    else
        m_timer.stop();
}

} // namespace ovra::http
