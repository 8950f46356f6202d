#pragma once

#include "core/network/message_assembler.h"
#include "core/network/message_format.h"
#include "core/network/message_limits.h"

#include <QObject>
#include <QTimer>

#include <optional>

class QTcpSocket;

namespace ovra {

// Reads one accepted message-channel connection to its end. finished() comes exactly once;
// message() then holds what the peer sent, or nothing when the connection broke off, went
// quiet, ran too long or sent too much. Nothing is ever written back.
class MessageConnection : public QObject {
    Q_OBJECT
public:
    // Takes ownership of the socket.
    MessageConnection(QTcpSocket* socket, const MessageLimits& limits, QObject* parent = nullptr);

    bool isFinished() const { return m_finished; }
    const std::optional<message::Message>& message() const { return m_message; }

signals:
    void finished();

private:
    void readAvailable();
    void onDisconnected();
    void drop(const char* reason);
    void finish();

    QTcpSocket* m_socket;
    MessageLimits m_limits;
    MessageAssembler m_assembler;
    QTimer m_idle;
    QTimer m_lifetime;
    bool m_broken = false;
    bool m_finished = false;
    std::optional<message::Message> m_message;
};

} // namespace ovra
