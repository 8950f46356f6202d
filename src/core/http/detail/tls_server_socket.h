#pragma once

#include <QTcpSocket>

#include <memory>

class QSocketNotifier;
struct ssl_st;

namespace ovra::http::detail {

class TlsServerContext;

// The server side of a TLS connection with OpenSSL working on the descriptor itself.
//
// QSslSocket runs OpenSSL over memory buffers: every received byte is copied from the kernel into
// the plain socket's buffer, then into a BIO, decrypted in 4 KiB reads into a third buffer and
// only then handed out; an upload receiver spent a third of its time in those copies. Here
// OpenSSL reads the socket with read-ahead and decrypts into one bounded buffer that read() empties.
//
// It behaves like the accepted QSslSocket it replaces, as far as the HTTP layer uses one: the
// handshake starts at once and ends with encrypted(); readyRead, bytesWritten, errorOccurred and
// disconnected as for any QTcpSocket; bytesToWrite() counts what OpenSSL has not yet given to the
// kernel; the read buffer is bounded by setReadBufferSize() (1 MiB when unset), and reading the
// socket stops while it is full.
class TlsServerSocket : public QTcpSocket {
    Q_OBJECT
public:
    TlsServerSocket(qintptr descriptor, std::shared_ptr<TlsServerContext> context, QObject* parent = nullptr);
    ~TlsServerSocket() override;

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
    std::shared_ptr<TlsServerContext> m_context;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    std::unique_ptr<char[]> m_in;
    qint64 m_inCapacity = 0;
    qint64 m_inStart = 0;
    qint64 m_inEnd = 0;
    QByteArray m_out;
    qint64 m_outStart = 0;
    bool m_encrypted = false;
    bool m_readWantsWrite = false;
    bool m_pausedFull = false;
    bool m_pullScheduled = false;
    bool m_pushScheduled = false;
    bool m_inPull = false;
    bool m_inPush = false;
    bool m_closeAfterWrite = false;
};

} // namespace ovra::http::detail
