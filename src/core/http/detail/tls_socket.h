#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpSocket>

#include <deque>
#include <memory>

class QSocketNotifier;
struct ssl_st;
struct ssl_ctx_st;

namespace ovra::http::detail {

class TlsClientContext;
class TlsServerContext;

// A TLS connection, either side, with OpenSSL working on the descriptor itself.
//
// OpenSSL reads the socket with read-ahead and decrypts into one bounded buffer that read()
// empties, and encrypts straight from what was written (running it over memory buffers, as
// Qt's own TLS socket does, copied every byte twice more; an upload receiver spent a third of
// its time there).
//
// The handshake ends with encrypted(); readyRead, bytesWritten, errorOccurred and disconnected as for any
// QTcpSocket; bytesToWrite() counts what OpenSSL has not yet taken; the read buffer is bounded by
// setReadBufferSize() (1 MiB when unset), and reading the socket stops while it is full.
class TlsSocket : public QTcpSocket {
    Q_OBJECT
public:
    // The server side of an accepted connection; the handshake starts at once.
    TlsSocket(qintptr descriptor, std::shared_ptr<TlsServerContext> context, QObject* parent = nullptr);
    // A client; connectToPeer() starts it. The peer is accepted when the system (or one of the
    // `extraTrusted` DER certificates) vouches for its certificate for the peer connected to, or
    // when the certificate's DER SHA-256 digest is `pinnedDigest`; any other peer fails the
    // handshake before a byte written here is sent.
    TlsSocket(std::shared_ptr<TlsClientContext> context, QByteArray pinnedDigest,
              QList<QByteArray> extraTrusted = {}, QObject* parent = nullptr);
    ~TlsSocket() override;

    // Client only: connects from `source` (null: the system's choice), then runs the handshake
    // (connected(), then encrypted()). The certificate must name `hostName`, or the address when
    // that is empty.
    void connectToPeer(const QHostAddress& address, quint16 port, const QHostAddress& source = {},
                       const QString& hostName = {});
    // The decrypted bytes not yet read, in place: a reader that parses them needs no copy of its
    // own. Valid until the next call of anything else here or the next return to the event loop.
    QByteArrayView peekBuffered() const { return {m_in.get() + m_inStart, buffered()}; }
    // Takes the first `size` bytes of peekBuffered() as read.
    void consumeBuffered(qint64 size);
    // Queues `data` without copying it (a shared QByteArray); write() copies.
    void writeShared(const QByteArray& data);
    // Between cork() and uncork() written bytes wait; uncork() then encrypts them at once rather
    // than a turn of the event loop later, so a request's head and the start of its body leave
    // together and without delay. Pairs may nest.
    void cork() { ++m_corks; }
    void uncork();

    bool isEncrypted() const { return m_encrypted; }

    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override;
    bool isSequential() const override { return true; }
    void close() override;
    void disconnectFromHost() override;
    void setReadBufferSize(qint64 size) override;
    void setSocketOption(QAbstractSocket::SocketOption option, const QVariant& value) override;
    bool waitForConnected(int) override { return false; }
    bool waitForReadyRead(int) override { return false; }
    bool waitForBytesWritten(int) override { return false; }
    bool waitForDisconnected(int) override { return false; }

signals:
    void encrypted();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void onReadable();
    void onWritable();
    bool startTls();
    bool attachDescriptor();
    bool trustExtra();
    // Undoes a failed startTls(); returns false.
    bool abandonStart(const char* fallbackText);
    // Writes out what the client's write buffer holds: 1 done, 0 wait for writable, -1 failed.
    int flushBuffered();
    void connectFailed(int errorNumber);
    void schedulePull();
    void schedulePush();
    bool handshake();
    void pull();
    void push();
    qint64 readLimit() const;
    qint64 buffered() const { return m_inEnd - m_inStart; }
    void peerClosed(bool reset);
    void fail(QAbstractSocket::SocketError error, const QString& text);
    void release(bool notifyClose);

    int m_fd = -1;
    ssl_st* m_ssl = nullptr;
    ssl_ctx_st* m_ctx = nullptr;
    std::shared_ptr<void> m_contextOwner;
    bool m_client = false;
    bool m_connecting = false;
    QByteArray m_pin;
    QList<QByteArray> m_extraTrusted;
    QString m_hostName;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    std::unique_ptr<char[]> m_in;
    qint64 m_inCapacity = 0;
    qint64 m_inStart = 0;
    qint64 m_inEnd = 0;
    std::deque<QByteArray> m_out;  // plain text not yet taken by OpenSSL
    qint64 m_outStart = 0;         // bytes of m_out.front() already taken
    qint64 m_outBytes = 0;
    bool m_encrypted = false;
    bool m_readWantsWrite = false;
    bool m_pausedFull = false;
    bool m_pullScheduled = false;
    bool m_pushScheduled = false;
    bool m_inPull = false;
    bool m_inPush = false;
    bool m_closeAfterWrite = false;
    int m_corks = 0;
};

} // namespace ovra::http::detail
