#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>

namespace ovra::test {

// A hand-driven client socket for feeding a server exact bytes and collecting all it answers.
class RawPeer : public QObject {
    Q_OBJECT
public:
    // `source` pins the local address (null: the system's choice).
    RawPeer(const QHostAddress& address, quint16 port, const QHostAddress& source = {})
    {
        connect(&socket, &QIODevice::readyRead, this, [this] { received += socket.readAll(); });
        connect(&socket, &QAbstractSocket::disconnected, this, [this] {
            if (socket.isOpen())
                received += socket.readAll();
            closed = true;
        });
        connect(&socket, &QAbstractSocket::errorOccurred, this, [this] {
            if (socket.error() != QAbstractSocket::RemoteHostClosedError)
                closed = true;
        });
        connect(&socket, &QAbstractSocket::connected, this, [this] { connected = true; });
        if (!source.isNull())
            socket.bind(source);
        socket.connectToHost(address, port);
    }

    ~RawPeer() override { socket.disconnect(this); }

    void send(const QByteArray& bytes) { socket.write(bytes); }

    QTcpSocket socket;
    QByteArray received;
    bool connected = false;
    bool closed = false;
};

} // namespace ovra::test
