#pragma once

#include "core/encryption/my_http_overrides.h"

#include <QByteArray>
#include <QObject>
#include <QSslSocket>

namespace ovra::test {

// A hand-driven HTTPS client under the process-wide pinned policy: writes exact bytes when told
// and collects everything the server answers.
class TlsPeer : public QObject {
    Q_OBJECT
public:
    TlsPeer(const QString& host, quint16 port)
    {
        encryption::MyHttpOverrides::installed()->configureClientSocket(socket);
        connect(&socket, &QSslSocket::encrypted, this, [this] { encrypted = true; });
        connect(&socket, &QIODevice::readyRead, this, [this] { received += socket.readAll(); });
        connect(&socket, &QAbstractSocket::disconnected, this, [this] { closed = true; });
        connect(&socket, &QAbstractSocket::errorOccurred, this, [this] {
            if (socket.error() != QAbstractSocket::RemoteHostClosedError)
                closed = true;
        });
        socket.connectToHostEncrypted(host, port);
    }
    ~TlsPeer() override { socket.disconnect(this); }

    void send(const QByteArray& bytes) { socket.write(bytes); }
    bool allWritten() const { return socket.bytesToWrite() == 0 && socket.encryptedBytesToWrite() == 0; }

    QSslSocket socket;
    QByteArray received;
    bool encrypted = false;
    bool closed = false;
};

} // namespace ovra::test
