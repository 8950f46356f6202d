#pragma once

#include "core/network/message_limits.h"

#include <QObject>
#include <QSet>
#include <QString>

class QTcpServer;

namespace ovra {

class MessageConnection;

// The message-channel listener. It lives on its own worker thread and talks to the main thread
// only through its signals, which carry copied texts.
//
// Connections are read side by side (up to MessageLimits::maxConnections), so a peer that
// never finishes cannot hold up the others; each message is handed over when its connection
// ends, in the order the connections end.
class MessageListener : public QObject {
    Q_OBJECT
public:
    MessageListener(QString address, quint16 port, MessageLimits limits = {},
                    QObject* parent = nullptr);

    // Binds (with address sharing) and starts accepting. Call on the worker thread.
    void start();

signals:
    void listening(const QString& address, quint16 port);
    // Binding failed; the listener does nothing more.
    void failed(const QString& address, const QString& error);
    void messageReceived(const QString& kind, const QString& body);

private:
    void acceptPending();
    void onConnectionFinished(MessageConnection* connection);

    QString m_address;
    quint16 m_port;
    MessageLimits m_limits;
    QTcpServer* m_server = nullptr;
    QSet<MessageConnection*> m_connections;
};

} // namespace ovra
