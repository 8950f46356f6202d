/*
 * Drives one TLS connection by hand for tests. The socket is built on the shared client context
 * with the pin of whatever overrides are installed process-wide, and it connects at once. Its
 * signals fill in the public flags and the received buffer, which callers poll while sending raw
 * bytes.
 */
#pragma once

#include "core/encryption/my_http_overrides.h"
#include "core/http/detail/tls_client_context.h"
#include "core/http/detail/tls_socket.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

namespace ovra::test {

// A hand-driven HTTPS client under the process-wide pinned policy: writes exact bytes when told
// and collects everything the server answers.
class TlsPeer : public QObject {
    Q_OBJECT
public:
    TlsPeer(const QString& host, quint16 port)
        : socket(http::detail::TlsClientContext::shared(), encryption::MyHttpOverrides::installed()->pinnedDigest())
    {
        connect(&socket, &http::detail::TlsSocket::encrypted, this, [this] { encrypted = true; });
        connect(&socket, &QIODevice::readyRead, this, [this] { received += socket.readAll(); });
        connect(&socket, &QAbstractSocket::disconnected, this, [this] { closed = true; });
        connect(&socket, &QAbstractSocket::errorOccurred, this, [this] {
            // A remote close is left to the disconnected handler, while any other error ends the
            // peer at once.
            if (socket.error() != QAbstractSocket::RemoteHostClosedError)
                closed = true;
        });
        // Connecting comes last, so every handler is already wired when the first signal can
        // arrive.
        socket.connectToPeer(QHostAddress(host), port);
    }
    // The socket member is destroyed after this body runs. Dropping its connections first keeps
    // any signal raised during that teardown from reaching lambdas that capture this.
    ~TlsPeer() override { socket.disconnect(this); }

    void send(const QByteArray& bytes) { socket.write(bytes); }
    bool allWritten() const { return socket.bytesToWrite() == 0; }

    http::detail::TlsSocket socket;
    QByteArray received;
    bool encrypted = false;
    bool closed = false;
};

} // namespace ovra::test
