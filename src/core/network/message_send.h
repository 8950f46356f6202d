#pragma once

#include "core/network/message_result.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <chrono>

class QTcpSocket;

namespace ovra {

// Sends one message: connect (from `source`, unless null), write, flush, close. finished()
// comes exactly once, from the event loop, when the connection has been closed after the whole
// text was written, or on the first failure.
class MessageSend : public QObject {
    Q_OBJECT
public:
    MessageSend(QHostAddress peer, quint16 port, QByteArray payload,
                std::chrono::milliseconds timeout, QHostAddress source = {}, QObject* parent = nullptr);

    void start();
    const MessageResult& result() const { return m_result; }

signals:
    void finished();

private:
    void onConnected();
    void onBytesWritten(qint64 bytes);
    void onDisconnected();
    void onError();
    void complete(MessageError error, const QString& message = {});

    QHostAddress m_peer;
    quint16 m_port;
    QByteArray m_payload;
    std::chrono::milliseconds m_timeout;
    QHostAddress m_source;
    QTcpSocket* m_socket;
    QTimer m_timer;
    qint64 m_written = 0;
    bool m_done = false;
    MessageResult m_result;
};

} // namespace ovra
