/*
 * Runs one TLS connection over a raw non-blocking descriptor, either accepted here as a server or
 * opened here as a client, with OpenSSL reading and writing the descriptor itself. Socket
 * notifiers and queued calls drive pull(), which finishes the handshake and then decrypts records
 * into one growable buffer that readData(), peekBuffered() and consumeBuffered() drain. Writes
 * queue plain text in m_out, and push() feeds it to SSL_write. The m_pullScheduled and
 * m_pushScheduled flags allow only one pending call of each, and m_inPull and m_inPush stop
 * reentry from signal handlers. Failures end in release(), and signals are emitted behind QPointer
 * guards because a handler may delete the socket.
 */
#include "core/http/detail/tls_socket.h"

#include "core/http/detail/tls_client_context.h"
#include "core/http/detail/socket_read_bio.h"
#include "core/http/detail/tls_server_context.h"
#include "core/http/http_log.h"
#include "core/network/socket_address.h"

#include <QHostAddress>
#include <QPointer>
#include <QSocketNotifier>
#include <QUrl>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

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

// The read buffer bound used by readLimit() when setReadBufferSize() was never given a positive
// size.
constexpr qint64 kDefaultReadLimit = 1024 * 1024;
// The buffer grows in these steps up to the read limit; SSL_read hands out one record (at most
// 16 KiB) per call, so a pull stops once less than a record fits.
constexpr qint64 kGrowStep = 256 * 1024;
// pull() pauses once free room drops below one record. readData() and consumeBuffered() resume
// only once more than a record fits (buffered < limit - 16 KiB), so a pause does not flip back
// after a few bytes are read.
constexpr qint64 kRecordBytes = 16 * 1024;
// One pull decrypts at most this much before the event loop gets its turn again.
constexpr qint64 kMaxPull = 1024 * 1024;
// What a client collects of its encrypted records before writing them to the socket.
constexpr long kWriteBufferBytes = 256 * 1024;

// ERR_get_error takes the oldest queued error and ERR_clear_error drops the rest, so a later check
// does not see stale entries. An empty queue yields the fallback text. The text is cut to fit 256
// bytes.
QString opensslErrorText(const char* fallback)
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QString::fromLatin1(fallback);
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

// Reads the remote end (getpeername) or local end (getsockname). False means the call failed and
// nothing was written. For families other than IPv4 and IPv6, *port is left as the caller set it.
bool addressOf(int fd, bool peer, QHostAddress* address, quint16* port)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    const int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&storage), &length)
                        : ::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length);
    if (rc != 0)
        return false;
    address->setAddress(reinterpret_cast<const sockaddr*>(&storage));
    if (storage.ss_family == AF_INET)
        *port = ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
    else if (storage.ss_family == AF_INET6)
        *port = ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port);
    return true;
}

} // namespace

// Server side. The descriptor becomes non-blocking so OpenSSL calls return WANT_READ or WANT_WRITE
// instead of blocking. m_contextOwner keeps the shared context alive for as long as the raw m_ctx
// handle is used. If startTls() fails, the socket stays Unconnected with its error set and no
// signal is emitted.
TlsSocket::TlsSocket(qintptr descriptor, std::shared_ptr<TlsServerContext> context, QObject* parent)
    : QTcpSocket(parent), m_fd(int(descriptor)), m_ctx(context->handle()), m_contextOwner(std::move(context))
{
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    QHostAddress address;
    quint16 port = 0;
    if (addressOf(m_fd, true, &address, &port)) {
        setPeerAddress(address);
        setPeerPort(port);
    }
    if (!startTls())
        return;
    // The client speaks first; its hello may be there already.
    schedulePull();
}

// Client side. Only the settings are stored here; there is no descriptor until connectToPeer().
TlsSocket::TlsSocket(std::shared_ptr<TlsClientContext> context, QByteArray pinnedDigest,
                     QList<QByteArray> extraTrusted, QObject* parent)
    : QTcpSocket(parent), m_ctx(context->handle()), m_contextOwner(std::move(context)), m_client(true),
      m_pin(std::move(pinnedDigest)), m_extraTrusted(std::move(extraTrusted))
{
}

// Acts only for a client that has no descriptor and no connect in progress. Every setup failure
// becomes one errno value: it starts as EAFNOSUPPORT for an address toSocketAddress() could not
// convert (length 0), and bindOutgoing() yields 0 on success. EINPROGRESS is the normal result of
// a non-blocking connect, not a failure.
void TlsSocket::connectToPeer(const QHostAddress& address, quint16 port, const QHostAddress& source,
                              const QString& hostName)
{
    if (!m_client || m_fd >= 0 || m_connecting)
        return;
    setPeerAddress(address);
    setPeerPort(port);
    setPeerName(hostName.isEmpty() ? address.toString() : hostName);
    m_hostName = hostName;
    sockaddr_storage storage;
    const socklen_t length = toSocketAddress(address, port, &storage);
    QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    setSocketState(QAbstractSocket::ConnectingState);
    m_connecting = true;
    int failure = EAFNOSUPPORT;
    if (length > 0) {
        m_fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        failure = m_fd < 0 ? errno : bindOutgoing(m_fd, source);
    }
    if (failure == 0 && ::connect(m_fd, reinterpret_cast<const sockaddr*>(&storage), length) != 0
        && errno != EINPROGRESS)
        failure = errno;
    if (failure != 0) {
        // Reported from the event loop, as a refused connection is with any socket.
        QMetaObject::invokeMethod(this, [this, failure] { connectFailed(failure); }, Qt::QueuedConnection);
        return;
    }
    // Writable once connected or refused.
    m_writeNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &TlsSocket::onWritable);
}

// Maps the connect errno to a socket error. For example, ECONNREFUSED becomes
// ConnectionRefusedError, and an unlisted value such as ENETUNREACH stays NetworkError. fail()
// then emits errorOccurred and releases the socket.
void TlsSocket::connectFailed(int errorNumber)
{
    if (!m_connecting)
        return;
    m_connecting = false;
    QAbstractSocket::SocketError error = QAbstractSocket::NetworkError;
    if (errorNumber == ECONNREFUSED)
        error = QAbstractSocket::ConnectionRefusedError;
    else if (errorNumber == ETIMEDOUT)
        error = QAbstractSocket::SocketTimeoutError;
    else if (errorNumber == EACCES || errorNumber == EPERM)
        error = QAbstractSocket::SocketAccessError;
    else if (errorNumber == EAFNOSUPPORT)
        error = QAbstractSocket::UnsupportedSocketOperationError;
    fail(error, QString::fromLocal8Bit(std::strerror(errorNumber)));
}

// Called from the server constructor at once, or from onWritable() once a client's connect
// succeeds. A client reuses the write notifier made for the connect. The write notifier starts
// disabled because it is needed only when OpenSSL reports WANT_WRITE. Failures go through
// abandonStart().
bool TlsSocket::startTls()
{
    QHostAddress address;
    quint16 port = 0;
    if (addressOf(m_fd, false, &address, &port)) {
        setLocalAddress(address);
        setLocalPort(port);
    }
    m_ssl = SSL_new(m_ctx);
    if (!m_ssl || !attachDescriptor())
        return abandonStart("cannot start TLS");
    if (m_client) {
        SSL_set_connect_state(m_ssl);
        // The pointer stays valid because m_pin lives as long as this socket, and release() frees
        // m_ssl first.
        SSL_set_app_data(m_ssl, &m_pin);  // read by the context's peer check
        // The verdict on the chain covers the peer connected to, not just the chain.
        X509_VERIFY_PARAM* param = SSL_get0_param(m_ssl);
        if (m_hostName.isEmpty()) {
            // With no host name, the certificate must carry the peer's IP address.
            X509_VERIFY_PARAM_set1_ip_asc(param, peerAddress().toString().toLatin1().constData());
        } else {
            // Certificates and SNI carry ASCII names, so an internationalised host name is
            // converted first.
            const QByteArray name = QUrl::toAce(m_hostName);
            X509_VERIFY_PARAM_set1_host(param, name.constData(), size_t(name.size()));
            SSL_set_tlsext_host_name(m_ssl, name.constData());
        }
        if (!m_extraTrusted.isEmpty() && !trustExtra())
            return abandonStart("cannot load the trusted certificates");
    } else {
        SSL_set_accept_state(m_ssl);
        // The server opens the device here; a client already opened it in connectToPeer().
        QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
    setSocketState(QAbstractSocket::ConnectedState);

    m_readNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    if (!m_writeNotifier) {
        m_writeNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
        connect(m_writeNotifier, &QSocketNotifier::activated, this, &TlsSocket::onWritable);
    }
    m_writeNotifier->setEnabled(false);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &TlsSocket::onReadable);
    return true;
}

// SSL_free also frees any BIOs already attached by attachDescriptor(). No signal is emitted here:
// the server constructor just returns, and the client path in onWritable() emits errorOccurred
// itself.
bool TlsSocket::abandonStart(const char* fallbackText)
{
    setSocketError(QAbstractSocket::SslInternalError);
    setErrorString(opensslErrorText(fallbackText));
    if (m_ssl)
        SSL_free(m_ssl);
    m_ssl = nullptr;
    ::close(m_fd);
    m_fd = -1;
    setSocketState(QAbstractSocket::UnconnectedState);
    return false;
}

// Any missing store, unreadable path set, unparsable DER or rejected certificate stops the loop
// and makes the start fail. The store and the verify store take their own references, so the local
// certificate and store are freed right away. X509_free(nullptr) is a no-op.
bool TlsSocket::trustExtra()
{
    // The system's anchors and these, for this connection only; the shared context keeps the system's.
    X509_STORE* store = X509_STORE_new();
    bool ok = store && X509_STORE_set_default_paths(store) == 1;
    for (const QByteArray& der : std::as_const(m_extraTrusted)) {
        if (!ok)
            break;
        const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
        X509* certificate = d2i_X509(nullptr, &bytes, long(der.size()));
        ok = certificate && X509_STORE_add_cert(store, certificate) == 1;
        X509_free(certificate);
    }
    ok = ok && SSL_set1_verify_cert_store(m_ssl, store) == 1;
    X509_STORE_free(store);
    return ok;
}

// The writer uses BIO_NOCLOSE so SSL_free() leaves the descriptor open for release() to close. A
// client's buffer BIO sits in front of the socket writer. On any failure every BIO made so far is
// freed (BIO_free accepts null). On success SSL_set_bio hands all of them to m_ssl.
bool TlsSocket::attachDescriptor()
{
    // Both ends receive in blocks of many records. A client sends bulk: its records collect in a
    // buffer and leave in large writes, one system call (and one trip through the network stack)
    // for many records instead of one each.
    BIO* reader = newBlockSocketReader(m_fd);
    BIO* writer = BIO_new_socket(m_fd, BIO_NOCLOSE);
    BIO* buffer = m_client ? BIO_new(BIO_f_buffer()) : nullptr;
    const bool writesReady =
        !m_client || (buffer && BIO_set_write_buffer_size(buffer, kWriteBufferBytes) == 1);
    if (!reader || !writer || !writesReady) {
        BIO_free(reader);
        BIO_free(writer);
        BIO_free(buffer);
        return false;
    }
    SSL_set_bio(m_ssl, reader, buffer ? BIO_push(buffer, writer) : writer);
    return true;
}

// The server has no buffer BIO, so nothing is pending there and it reports done. On a retry, the
// write notifier leads back through onWritable() and push() to another flush.
int TlsSocket::flushBuffered()
{
    BIO* out = SSL_get_wbio(m_ssl);
    if (!out || BIO_wpending(out) <= 0)
        return 1;
    ERR_clear_error();
    errno = 0;
    if (BIO_flush(out) > 0)
        return 1;
    if (BIO_should_retry(out)) {
        m_writeNotifier->setEnabled(true);
        return 0;
    }
    return -1;
}

TlsSocket::~TlsSocket()
{
    release(false);
}

// For example, setReadBufferSize(0), which Qt treats as unbounded, gives a 1 MiB limit here.
qint64 TlsSocket::readLimit() const
{
    return readBufferSize() > 0 ? readBufferSize() : kDefaultReadLimit;
}

qint64 TlsSocket::bytesAvailable() const
{
    return buffered() + QIODevice::bytesAvailable();
}

// Counts only plain text SSL_write has not accepted yet. Encrypted bytes in the client's buffer
// BIO or the kernel are not included.
qint64 TlsSocket::bytesToWrite() const
{
    return m_outBytes;
}

// Raising the limit while pulls are paused for a full buffer resumes reading.
void TlsSocket::setReadBufferSize(qint64 size)
{
    QTcpSocket::setReadBufferSize(size);
    if (m_pausedFull && buffered() < readLimit())
        schedulePull();
}

// Ignored before a descriptor exists. Only LowDelayOption and KeepAliveOption are applied; any
// non-zero value turns them on.
void TlsSocket::setSocketOption(QAbstractSocket::SocketOption option, const QVariant& value)
{
    if (m_fd < 0)
        return;
    const int on = value.toInt();
    if (option == QAbstractSocket::LowDelayOption)
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    else if (option == QAbstractSocket::KeepAliveOption)
        ::setsockopt(m_fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
}

// At most one queued pull at a time. The flag is cleared before pull() runs, so that pull may
// schedule another.
void TlsSocket::schedulePull()
{
    if (m_pullScheduled)
        return;
    m_pullScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pullScheduled = false;
            pull();
        },
        Qt::QueuedConnection);
}

void TlsSocket::schedulePush()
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

void TlsSocket::onReadable()
{
    pull();
}

// The write notifier works one shot at a time: it is disabled first and re-enabled by whichever
// call hits WANT_WRITE. During a connect, SO_ERROR holds the outcome.
void TlsSocket::onWritable()
{
    m_writeNotifier->setEnabled(false);
    if (m_connecting) {
        int failure = 0;
        socklen_t length = sizeof failure;
        if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &failure, &length) != 0)
            failure = errno;
        if (failure != 0) {
            connectFailed(failure);
            return;
        }
        m_connecting = false;
        if (!startTls()) {
            emit errorOccurred(error());
            return;
        }
        // Handlers of connected() may delete or close the socket.
        QPointer<TlsSocket> self(this);
        emit connected();
        if (self && m_ssl)
            pull();  // sends the hello
        return;
    }
    // The handshake, or an SSL_read that wanted to write, runs in pull(), so that path continues
    // first.
    if (!m_encrypted || m_readWantsWrite) {
        m_readWantsWrite = false;
        pull();
    }
    push();
}

// On success, text queued before encryption is pushed, because writeData() holds it until
// m_encrypted is set. On SSL_ERROR_SYSCALL with an empty error queue, the peer ended the
// connection; a set errno marks it as a reset. Returns false whenever the caller must stop.
bool TlsSocket::handshake()
{
    ERR_clear_error();
    const int rc = SSL_do_handshake(m_ssl);
    if (rc == 1) {
        m_encrypted = true;
        QPointer<TlsSocket> self(this);
        emit encrypted();
        if (!self || !m_ssl)
            return false;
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
        peerClosed(errno != 0);
    } else {
        fail(QAbstractSocket::SslHandshakeFailedError, opensslErrorText("TLS handshake failed"));
    }
    return false;
}

// Reading pauses when the buffer is full and moves no more than kMaxPull per call. Example with a
// 1 MiB limit: the first pass grows capacity from 0 to 256 KiB, and later passes grow it to 512
// KiB, 768 KiB and 1 MiB. With 1,040,000 bytes buffered, room is 8,576, which is less than 16,384,
// so the pull pauses.
void TlsSocket::pull()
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
        const qint64 room = limit - buffered();
        if (room < kRecordBytes) {
            m_pausedFull = true;
            break;
        }
        // The unread bytes are moved to the front before growing, so space freed by readers is
        // reused first.
        if (m_inCapacity - m_inEnd < kRecordBytes) {
            if (m_inStart > 0) {
                std::memmove(m_in.get(), m_in.get() + m_inStart, size_t(buffered()));
                m_inEnd -= m_inStart;
                m_inStart = 0;
            }
            if (m_inCapacity - m_inEnd < kRecordBytes) {
                const qint64 capacity = qMin(limit, m_inCapacity + kGrowStep);
                auto grown = std::make_unique_for_overwrite<char[]>(size_t(capacity));
                if (m_inEnd > 0)
                    std::memcpy(grown.get(), m_in.get(), size_t(m_inEnd));
                m_in = std::move(grown);
                m_inCapacity = capacity;
            }
        }
        // Bounded by the room under the limit and the free capacity, and clamped to int for
        // SSL_read.
        const int want = int(qMin<qint64>(qMin(room, m_inCapacity - m_inEnd), INT_MAX));
        ERR_clear_error();
        errno = 0;
        const int n = SSL_read(m_ssl, m_in.get() + m_inEnd, want);
        if (n > 0) {
            m_inEnd += n;
            got += n;
            continue;
        }
        const int error = SSL_get_error(m_ssl, n);
        // No more decrypted data for now; the read notifier is re-enabled below.
        if (error == SSL_ERROR_WANT_READ)
            break;
        if (error == SSL_ERROR_WANT_WRITE) {
            // onWritable() sees this flag and runs pull() again once the socket can take data.
            m_readWantsWrite = true;
            m_writeNotifier->setEnabled(true);
            break;
        }
        // ZERO_RETURN is the peer's close_notify. SYSCALL with an empty error queue is a bare end
        // of stream, and a set errno makes it a reset.
        if (error == SSL_ERROR_ZERO_RETURN || (error == SSL_ERROR_SYSCALL && ERR_peek_error() == 0)) {
            closed = true;
            reset = error == SSL_ERROR_SYSCALL && errno != 0;
            break;
        }
        // Cleared before fail(), because fail() emits signals and releases the socket.
        m_inPull = false;
        fail(QAbstractSocket::SslInternalError, opensslErrorText("TLS error"));
        return;
    }
    m_inPull = false;
    // Not reading while full makes the kernel window close, so the peer waits for us.
    m_readNotifier->setEnabled(!m_pausedFull && !closed);
    // A readyRead handler may delete the socket or release it, which nulls m_ssl.
    QPointer<TlsSocket> self(this);
    if (got > 0)
        emit readyRead();
    if (!self || !m_ssl)
        return;
    if (closed) {
        peerClosed(reset);
        return;
    }
    // A full pass may leave records in the block reader or OpenSSL's read-ahead buffer, which no
    // notifier reports.
    if (got >= kMaxPull && !m_pausedFull)
        schedulePull();
}

// Partial writes are enabled in the context, so SSL_write may take part of a chunk. For example, a
// 100 KiB front chunk with 16 KiB taken leaves m_outStart at 16,384 and the chunk queued.
// bytesWritten counts plain text. A deferred disconnect runs once the queue is empty.
void TlsSocket::push()
{
    if (!m_ssl || !m_encrypted || m_inPush)
        return;
    m_inPush = true;
    qint64 written = 0;
    while (!m_out.empty()) {
        const QByteArray& front = m_out.front();
        const int want = int(qMin<qint64>(front.size() - m_outStart, INT_MAX));
        ERR_clear_error();
        errno = 0;
        // A retry after WANT_WRITE passes the same bytes again, as OpenSSL requires.
        const int n = SSL_write(m_ssl, front.constData() + m_outStart, want);
        if (n > 0) {
            m_outStart += n;
            m_outBytes -= n;
            written += n;
            if (m_outStart == front.size()) {
                m_out.pop_front();
                m_outStart = 0;
            }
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
    // A failed flush of the client's buffer is a socket write error and is treated as a reset. A
    // result of 0 waits for the write notifier.
    if (flushBuffered() < 0) {
        m_inPush = false;
        peerClosed(true);
        return;
    }
    m_inPush = false;
    QPointer<TlsSocket> self(this);
    if (written > 0)
        emit bytesWritten(written);
    if (self && m_closeAfterWrite && bytesToWrite() == 0)
        disconnectFromHost();
}

// The size is clamped to what is buffered, so a negative or oversized value cannot move the start
// past the end.
void TlsSocket::consumeBuffered(qint64 size)
{
    m_inStart += qBound<qint64>(0, size, buffered());
    if (m_pausedFull && buffered() < readLimit() - kRecordBytes)
        schedulePull();
}

// release() keeps the input buffer, so decrypted bytes can still be read after the peer closed.
// Only an empty buffer on a socket that is not connected returns -1.
qint64 TlsSocket::readData(char* data, qint64 maxSize)
{
    const qint64 n = qMin(maxSize, buffered());
    if (n > 0) {
        std::memcpy(data, m_in.get() + m_inStart, size_t(n));
        m_inStart += n;
    }
    if (m_pausedFull && buffered() < readLimit() - kRecordBytes)
        schedulePull();
    if (n == 0 && state() != QAbstractSocket::ConnectedState)
        return -1;
    return n;
}

// The bytes are copied into a new QByteArray. Before the handshake they wait, and handshake()
// pushes them. While corked they wait for uncork().
qint64 TlsSocket::writeData(const char* data, qint64 size)
{
    if (!m_ssl || state() != QAbstractSocket::ConnectedState)
        return -1;
    if (size > 0) {
        m_out.emplace_back(data, size);
        m_outBytes += size;
    }
    if (m_encrypted && m_corks == 0)
        schedulePush();
    return size;
}

// The QByteArray is stored as given; Qt's implicit sharing avoids a deep copy. An empty array, or
// a socket that is not connected, is ignored without any report.
void TlsSocket::writeShared(const QByteArray& data)
{
    if (!m_ssl || state() != QAbstractSocket::ConnectedState || data.isEmpty())
        return;
    m_out.push_back(data);
    m_outBytes += data.size();
    if (m_encrypted && m_corks == 0)
        schedulePush();
}

// An uncork() with no matching cork() is ignored. Inside push(), for example from a bytesWritten
// handler, a direct push() would stop at the m_inPush guard, so it is queued instead.
void TlsSocket::uncork()
{
    if (m_corks == 0 || --m_corks > 0)
        return;
    if (!m_encrypted || m_out.empty())
        return;
    if (m_inPush)
        schedulePush();
    else
        push();  // a failure in it is signalled; owners release the socket later, not here
}

// With text still queued, the socket enters ClosingState and push() calls back here once the queue
// is empty. Only an encrypted connection sends close_notify.
void TlsSocket::disconnectFromHost()
{
    if (!m_ssl) {
        release(true);
        return;
    }
    if (m_encrypted && bytesToWrite() > 0) {
        m_closeAfterWrite = true;
        setSocketState(QAbstractSocket::ClosingState);
        return;
    }
    if (m_encrypted) {
        ERR_clear_error();
        SSL_shutdown(m_ssl);  // best effort close_notify; the socket closes either way
        flushBuffered();
    }
    release(true);
}

void TlsSocket::close()
{
    release(true);
    QIODevice::close();
}

// If an errorOccurred handler deleted the socket, the QPointer check skips release().
void TlsSocket::peerClosed(bool reset)
{
    QPointer<TlsSocket> self(this);
    setSocketError(QAbstractSocket::RemoteHostClosedError);
    setErrorString(reset ? QStringLiteral("Connection reset by peer") : QStringLiteral("The remote host closed the connection"));
    emit errorOccurred(QAbstractSocket::RemoteHostClosedError);
    if (self)
        release(true);
}

// Shares the shape of peerClosed(): the error is set, the signal is emitted, and the socket is
// released if it still exists.
void TlsSocket::fail(QAbstractSocket::SocketError error, const QString& text)
{
    qCDebug(lcOvraHttp) << "TLS connection from" << peerAddress().toString() << "failed:" << text;
    QPointer<TlsSocket> self(this);
    setSocketError(error);
    setErrorString(text);
    emit errorOccurred(error);
    if (self)
        release(true);
}

// Safe to call repeatedly, since each resource is nulled once freed. The notifiers go before the
// descriptor closes, so nothing watches a closed descriptor. The destructor passes false, so no
// signal comes from destruction. The input buffer is left for readData().
void TlsSocket::release(bool notifyClose)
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
    m_outBytes = 0;
    m_closeAfterWrite = false;
    m_connecting = false;
    // As with any socket, only a connection that was made reports its end.
    const bool wasConnected = state() == QAbstractSocket::ConnectedState || state() == QAbstractSocket::ClosingState;
    setSocketState(QAbstractSocket::UnconnectedState);
    if (notifyClose && wasConnected)
        emit disconnected();
}

} // namespace ovra::http::detail
