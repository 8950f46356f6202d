#pragma once

#include <QObject>
#include <QPointer>

class QIODevice;
class QTcpSocket;

namespace ovra::http::detail {

class TlsSocket;

// Streams a request body from a device into a socket without buffering it: the device is read in
// blocks only while less than kMaxQueued bytes wait in the socket, and writing resumes from the
// socket's bytesWritten.
class HttpBodyWriter : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kReadBlock = 256 * 1024;
    // Measured on loopback TLS: at 1 MiB OpenSSL's output buffer and the plain socket's buffer
    // grow and shrink by whole megabytes (heap trimming, a page fault per 4 KiB); at 512 KiB they
    // stay put and an upload needs half the CPU. The kernel's send buffer covers the wire.
    static constexpr qint64 kMaxQueued = 512 * 1024;

    // length < 0 sends the body chunked; otherwise exactly `length` bytes are sent.
    HttpBodyWriter(QTcpSocket* socket, QIODevice* device, qint64 length, QObject* parent = nullptr);

    void start();
    // Called on the socket's write progress.
    void pump();
    void stop() { m_running = false; }

    bool isDone() const { return m_done; }
    qint64 bytesSent() const { return m_sent; }

signals:
    void progress(qint64 bytesSent);
    void done();
    void failed(const QString& message);

private:
    qint64 queued() const;
    void complete();

    QTcpSocket* m_socket;
    TlsSocket* m_tls;
    QPointer<QIODevice> m_device;
    qint64 m_length;
    qint64 m_sent = 0;
    qint64 m_sizeAtStart = -1;  // a file's size when its length is not announced
    bool m_running = false;
    bool m_done = false;
    bool m_inPump = false;
    bool m_waitingForDevice = false;
};

} // namespace ovra::http::detail
