#pragma once

#include "core/file_transfer/permission_wire.h"
#include "core/global_state/broadcast_channel.h"
#include "core/http/http_server_limits.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

namespace ovra {

namespace http {
class HttpServer;
class HttpServerConnection;
}
namespace logger {
class LogService;
}

class LocalAddress;
class PermissionService;

// The permission server: plain HTTP on the local address, port 9094. It only moves bytes; every
// decision is PermissionService's. Requests are served side by side, one per connection, and
// each connection closes after its answer. It closes itself when the kill stream delivers true.
class PermissionServer : public QObject {
    Q_OBJECT
public:
    // A peer that connects and sends nothing, or stops in the middle of its request, is dropped
    // after this; a request waiting for its user is never timed out.
    static constexpr std::chrono::milliseconds kStallTimeout{10'000};
    static constexpr int kMaxConnections = 32;
    // A sender asks once at a time; one host cannot hold every slot (or every waiting prompt).
    static constexpr int kMaxConnectionsPerAddress = 4;
    static http::HttpServerLimits defaultLimits();

    PermissionServer(PermissionService& service, logger::LogService* log,
                     const http::HttpServerLimits& limits = defaultLimits(),
                     QObject* parent = nullptr);
    ~PermissionServer() override;

    // Starts a server on the local address (getIp), port 9094: the bound server, or nullptr
    // when binding failed (logged).
    static std::unique_ptr<PermissionServer> host(PermissionService& service,
                                                  const LocalAddress& localAddress,
                                                  logger::LogService* log);

    // Binds address:port. A failure is written to the error log under "REQUEST_SERVICE".
    bool listen(const QString& address, quint16 port = permission::kPort);
    bool isListening() const;
    QString errorString() const { return m_error; }
    // Stops accepting; requests already in progress still get their answers.
    void close();

private:
    void serve(http::HttpServerConnection* connection);

    PermissionService& m_service;
    logger::LogService* m_log;
    http::HttpServer* m_server;
    QString m_error;
    BroadcastChannel<bool>::Subscription m_kill;
};

} // namespace ovra
