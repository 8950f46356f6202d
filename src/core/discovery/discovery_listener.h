#pragma once

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>

class QTcpSocket;

namespace ovra::discovery {

class SharedTcpServer;

// The listening side's worker: greets every connection with the instance's descriptor and
// hands the first chunk a peer sends (as text) to the main side. Lives on its own thread and
// shares nothing; it is told only plain values.
class DiscoveryListener : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int maxConnections;
        std::chrono::milliseconds silentTimeout;
    };

    // `values` is [name, ip, platform, id].
    DiscoveryListener(QStringList values, quint16 port, Limits limits);
    ~DiscoveryListener() override;

public slots:
    // Binds ip:port (shared) and starts serving; reports listening() or failed().
    void start();

signals:
    void listening();
    void failed(const QString& error);
    // A chunk a peer sent, decoded; invalid UTF-8 and oversized chunks are not passed on.
    void received(const QString& text);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void drop(QTcpSocket* socket);

    QStringList m_values;
    quint16 m_port;
    Limits m_limits;
    QByteArray m_descriptor;
    SharedTcpServer* m_server = nullptr;
    QSet<QTcpSocket*> m_open;
};

} // namespace ovra::discovery
