/*
 * A QTcpSocket that runs OpenSSL directly on an accepted, non-blocking descriptor. The read
 * notifier drives pull(), which first finishes the handshake and then decrypts records into the
 * bounded buffer m_in; readData empties its window [m_inStart, m_inEnd). writeData appends
 * plaintext to m_out, and push() hands it to SSL_write, resuming from the write notifier when the
 * kernel is full. Follow-up passes are deferred with queued calls, at most one of each kind at a
 * time. Peer closure, errors and close requests all end in release(), which frees the notifiers,
 * the SSL object and the descriptor.
 */
#include "core/http/detail/tls_server_socket.h"

#include "core/http/detail/tls_server_context.h"
#include "core/http/http_log.h"

#include <QHostAddress>
#include <QPointer>
#include <QSocketNotifier>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ovra::http::detail {

namespace {

constexpr qint64 kDefaultReadLimit = 1024 * 1024;
// The buffer grows in these steps up to the read limit; SSL_read hands out one record (at most
// 16 KiB) per call, so a pull stops once less than a record fits.
constexpr qint64 kGrowStep = 256 * 1024;
constexpr qint64 kRecordBytes = 16 * 1024;
// One pull decrypts at most this much before the event loop gets its turn again.
constexpr qint64 kMaxPull = 1024 * 1024;

QString opensslErrorText(const char* fallback)
{
    // Takes the earliest queued OpenSSL error and drops the rest; an empty queue yields the
    // fallback text.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QString::fromLatin1(fallback);
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

bool addressOf(int fd, bool peer, QHostAddress* address, quint16* port)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    const int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&storage), &length)
                        : ::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length);
    if (rc != 0)
        return false;
    address->setAddress(reinterpret_cast<const sockaddr*>(&storage));
    // For families other than IPv4 and IPv6, the port is left as it was.
    if (storage.ss_family == AF_INET)
        *port = ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
    else if (storage.ss_family == AF_INET6)
        *port = ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
    return true;
}

} // namespace

TlsServerSocket::TlsServerSocket(qintptr descriptor, std::shared_ptr<TlsServerContext> context, QObject* parent)
    : QTcpSocket(parent), m_fd(int(descriptor)), m_context(std::move(context))
{
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    // Qt never saw this descriptor, so both addresses come from the kernel. The descriptor was
    // made non-blocking just above, so SSL calls return WANT_READ or WANT_WRITE instead of
    // blocking.
    QHostAddress address;
    quint16 port = 0;
    if (addressOf(m_fd, true, &address, &port)) {
        setPeerAddress(address);
        setPeerPort(port);
    }
    if (addressOf(m_fd, false, &address, &port)) {
        setLocalAddress(address);
        setLocalPort(port);
    }
    m_ssl = SSL_new(m_context->handle());
    // On failure the descriptor is closed and the state stays unconnected.
    if (!m_ssl || SSL_set_fd(m_ssl, m_fd) != 1) {
        setSocketError(QAbstractSocket::SslInternalError);
        setErrorString(opensslErrorText("cannot start TLS"));
        if (m_ssl)
            SSL_free(m_ssl);
        m_ssl = nullptr;
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    // Makes SSL_do_handshake play the server side.
    SSL_set_accept_state(m_ssl);
    // Unbuffered keeps QIODevice from holding reads itself, so bytesAvailable and readData work on
    // m_in.
    QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    setSocketState(QAbstractSocket::ConnectedState);

    m_readNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    m_writeNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    // Stays off until an SSL call wants to write; otherwise it would fire on every pass while the
    // kernel can take data.
    m_writeNotifier->setEnabled(false);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &TlsServerSocket::onReadable);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &TlsServerSocket::onWritable);
    // The client speaks first; its hello may be there already.
    schedulePull();
}

TlsServerSocket::~TlsServerSocket()
{
    release(false);
}

qint64 TlsServerSocket::readLimit() const
{
    // To QTcpSocket a size of 0 means unbounded; here it means 1 MiB.
    return readBufferSize() > 0 ? readBufferSize() : kDefaultReadLimit;
}

qint64 TlsServerSocket::bytesAvailable() const
{
    return buffered() + QIODevice::bytesAvailable();
}

qint64 TlsServerSocket::bytesToWrite() const
{
    // Plaintext that SSL_write has not yet accepted; the prefix before m_outStart is already sent.
    return m_out.size() - m_outStart;
}

void TlsServerSocket::setReadBufferSize(qint64 size)
{
    QTcpSocket::setReadBufferSize(size);
    // Raising the limit while reading is paused restarts reading.
    if (m_pausedFull && buffered() < readLimit())
        schedulePull();
}

void TlsServerSocket::setSocketOption(QAbstractSocket::SocketOption option, const QVariant& value)
{
    // After release there is no descriptor. Options other than the two below are ignored.
    if (m_fd < 0)
        return;
    const int on = value.toInt();
    if (option == QAbstractSocket::LowDelayOption)
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    else if (option == QAbstractSocket::KeepAliveOption)
        ::setsockopt(m_fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
}

void TlsServerSocket::schedulePull()
{
    if (m_pullScheduled)
        return;
    // At most one queued pull is pending. The flag drops before pull runs, so pull may queue
    // another.
    m_pullScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pullScheduled = false;
            pull();
        },
        Qt::QueuedConnection);
}

void TlsServerSocket::schedulePush()
{
    if (m_pushScheduled)
        return;
    m_pushScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pushScheduled = false;
            push();
        },
        Qt::QueuedConnection);
}

void TlsServerSocket::onReadable()
{
    pull();
}

void TlsServerSocket::onWritable()
{
    // Switched off first; whichever SSL call still wants to write turns it back on.
    m_writeNotifier->setEnabled(false);
    // A handshake or read that stalled on writing resumes before output is pushed.
    if (!m_encrypted || m_readWantsWrite) {
        m_readWantsWrite = false;
        pull();
    }
    push();
}

bool TlsServerSocket::handshake()
{
    ERR_clear_error();
    const int rc = SSL_do_handshake(m_ssl);
    if (rc == 1) {
        m_encrypted = true;
        // A slot on encrypted() may delete or release this socket, so both cases are checked
        // before going on.
        QPointer<TlsServerSocket> self(this);
        emit encrypted();
        if (!self || !m_ssl)
            return false;
        // writeData only queued output sent before the handshake finished; it goes out now.
        if (bytesToWrite() > 0)
            schedulePush();
        return true;
    }
    const int error = SSL_get_error(m_ssl, rc);
    if (error == SSL_ERROR_WANT_READ) {
        m_readNotifier->setEnabled(true);
    } else if (error == SSL_ERROR_WANT_WRITE) {
        m_writeNotifier->setEnabled(true);
    } else if (error == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) {
        // A syscall failure with an empty error queue means the connection dropped without a TLS
        // alert; a set errno marks it as a reset.
        peerClosed(errno != 0);
    } else {
        fail(QAbstractSocket::SslHandshakeFailedError, opensslErrorText("TLS handshake failed"));
    }
    return false;
}

void TlsServerSocket::pull()
{
    if (!m_ssl || m_inPull)
        return;
    if (!m_encrypted && !handshake())
        return;
    m_inPull = true;
    const qint64 limit = readLimit();
    qint64 got = 0;
    bool closed = false;
    bool reset = false;
    m_pausedFull = false;
    while (got < kMaxPull) {
        if (m_inStart == m_inEnd)
            m_inStart = m_inEnd = 0;
        // With a 1 MiB limit and 1,040,000 bytes buffered, room is 8,576, less than a record, so
        // reading pauses until readData drains the buffer.
        const qint64 room = limit - buffered();
        if (room < kRecordBytes) {
            m_pausedFull = true;
            break;
        }
        // When less than a record is free at the tail, unread bytes first move to the front. Only
        // if that still falls short does the buffer grow by 256 KiB, capped at the limit; the
        // first pull therefore allocates 256 KiB.
        if (m_inCapacity - m_inEnd < kRecordBytes) {
            if (m_inStart > 0) {
                std::memmove(m_in.get(), m_in.get() + m_inStart, size_t(buffered()));
                m_inEnd -= m_inStart;
                m_inStart = 0;
            }
            if (m_inCapacity - m_inEnd < kRecordBytes) {
                const qint64 capacity = qMin(limit, m_inCapacity + kGrowStep);
                auto grown = std::make_unique<char[]>(size_t(capacity));
                if (m_inEnd > 0)
                    std::memcpy(grown.get(), m_in.get(), size_t(m_inEnd));
                m_in = std::move(grown);
                m_inCapacity = capacity;
            }
        }
        const int want = int(qMin<qint64>(qMin(room, m_inCapacity - m_inEnd), INT_MAX));
        ERR_clear_error();
        // Cleared so that a nonzero errno after a syscall failure comes from this read.
        errno = 0;
        const int n = SSL_read(m_ssl, m_in.get() + m_inEnd, want);
        if (n > 0) {
            m_inEnd += n;
            got += n;
            continue;
        }
        const int error = SSL_get_error(m_ssl, n);
        // The kernel has no more data; the read notifier, enabled below, brings the next pass.
        if (error == SSL_ERROR_WANT_READ)
            break;
        if (error == SSL_ERROR_WANT_WRITE) {
            // The read resumes from onWritable once the socket can take data.
            m_readWantsWrite = true;
            m_writeNotifier->setEnabled(true);
            break;
        }
        // close_notify ends the stream cleanly. A syscall failure with no queued error is the peer
        // closing without a TLS alert, and counts as a reset when errno is set.
        if (error == SSL_ERROR_ZERO_RETURN || (error == SSL_ERROR_SYSCALL && ERR_peek_error() == 0)) {
            closed = true;
            reset = error == SSL_ERROR_SYSCALL && errno != 0;
            break;
        }
        // The guard is cleared first, because fail releases the socket and runs slots.
        m_inPull = false;
        fail(QAbstractSocket::SslInternalError, opensslErrorText("TLS error"));
        return;
    }
    m_inPull = false;
    // Not reading while full makes the kernel window close, so the peer waits for us.
    m_readNotifier->setEnabled(!m_pausedFull && !closed);
    QPointer<TlsServerSocket> self(this);
    // readyRead comes before peerClosed, so receivers take the last decrypted bytes before the
    // close is reported.
    if (got > 0)
        emit readyRead();
    if (!self || !m_ssl)
        return;
    if (closed) {
        peerClosed(reset);
        return;
    }
    // A full pass may leave records in OpenSSL's read-ahead buffer, which no notifier reports.
    if (got >= kMaxPull && !m_pausedFull)
        schedulePull();
}

void TlsServerSocket::push()
{
    if (!m_ssl || !m_encrypted || m_inPush)
        return;
    m_inPush = true;
    qint64 written = 0;
    while (m_outStart < m_out.size()) {
        // SSL_write takes an int length, so very large output goes out in slices of at most
        // INT_MAX.
        const int want = int(qMin<qint64>(m_out.size() - m_outStart, INT_MAX));
        ERR_clear_error();
        errno = 0;
        const int n = SSL_write(m_ssl, m_out.constData() + m_outStart, want);
        if (n > 0) {
            m_outStart += n;
            written += n;
            continue;
        }
        const int error = SSL_get_error(m_ssl, n);
        if (error == SSL_ERROR_WANT_WRITE) {
            m_writeNotifier->setEnabled(true);
            break;
        }
        if (error == SSL_ERROR_WANT_READ)
            break;  // the read notifier is on; its pull leads here again
        m_inPush = false;
        if (error == SSL_ERROR_SYSCALL && ERR_peek_error() == 0)
            peerClosed(true);
        else
            fail(QAbstractSocket::SslInternalError, opensslErrorText("TLS error"));
        return;
    }
    // Once all output is taken, the buffer is emptied and the offset reset, so m_out does not keep
    // the sent prefix.
    if (m_outStart == m_out.size()) {
        m_out.clear();
        m_outStart = 0;
    }
    m_inPush = false;
    QPointer<TlsServerSocket> self(this);
    // bytesWritten counts plaintext bytes, not the encrypted bytes put on the wire.
    if (written > 0)
        emit bytesWritten(written);
    // A disconnect deferred while output was pending completes now that none is left.
    if (self && m_closeAfterWrite && bytesToWrite() == 0)
        disconnectFromHost();
}

qint64 TlsServerSocket::readData(char* data, qint64 maxSize)
{
    const qint64 n = qMin(maxSize, buffered());
    if (n > 0) {
        std::memcpy(data, m_in.get() + m_inStart, size_t(n));
        m_inStart += n;
    }
    // Reading restarts only once a whole record fits again; with a 1 MiB limit, that is below
    // 1,032,192 buffered bytes.
    if (m_pausedFull && buffered() < readLimit() - kRecordBytes)
        schedulePull();
    // Bytes decrypted before the close stay readable; -1 comes only when none are left and the
    // socket is no longer connected.
    if (n == 0 && state() != QAbstractSocket::ConnectedState)
        return -1;
    return n;
}

qint64 TlsServerSocket::writeData(const char* data, qint64 size)
{
    // Writes are refused after release and while closing.
    if (!m_ssl || state() != QAbstractSocket::ConnectedState)
        return -1;
    // Before the handshake finishes, data is only queued; handshake() schedules the push once it
    // completes.
    m_out.append(data, size);
    if (m_encrypted)
        schedulePush();
    return size;
}

void TlsServerSocket::disconnectFromHost()
{
    if (!m_ssl) {
        release(true);
        return;
    }
    // With output pending, the close waits in ClosingState, and push() calls back here once the
    // buffer is drained.
    if (m_encrypted && bytesToWrite() > 0) {
        m_closeAfterWrite = true;
        setSocketState(QAbstractSocket::ClosingState);
        return;
    }
    if (m_encrypted) {
        ERR_clear_error();
        SSL_shutdown(m_ssl);  // best effort close_notify; the socket closes either way
    }
    release(true);
}

void TlsServerSocket::close()
{
    release(true);
    QIODevice::close();
}

void TlsServerSocket::peerClosed(bool reset)
{
    QPointer<TlsServerSocket> self(this);
    setSocketError(QAbstractSocket::RemoteHostClosedError);
    setErrorString(reset ? QStringLiteral("Connection reset by peer") : QStringLiteral("The remote host closed the connection"));
    emit errorOccurred(QAbstractSocket::RemoteHostClosedError);
    // An errorOccurred slot may delete the socket, so release runs only if the socket still
    // exists.
    if (self)
        release(true);
}

void TlsServerSocket::fail(QAbstractSocket::SocketError error, const QString& text)
{
    qCDebug(lcOvraHttp) << "TLS connection from" << peerAddress().toString() << "failed:" << text;
    QPointer<TlsServerSocket> self(this);
    setSocketError(error);
    setErrorString(text);
    emit errorOccurred(error);
    if (self)
        release(true);
}

// Every ending passes through here. disconnected is emitted only when notifyClose is set and the
// state was not already unconnected, so the destructor never emits it. m_in is kept, so decrypted
// bytes can still be read.
void TlsServerSocket::release(bool notifyClose)
{
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    if (m_ssl) {
        SSL_free(m_ssl);
        m_ssl = nullptr;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_out.clear();
    m_outStart = 0;
    m_closeAfterWrite = false;
    const bool wasOpen = state() != QAbstractSocket::UnconnectedState;
    setSocketState(QAbstractSocket::UnconnectedState);
    if (notifyClose && wasOpen)
        emit disconnected();
}

} // namespace ovra::http::detail
