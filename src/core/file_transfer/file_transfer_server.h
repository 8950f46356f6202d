#pragma once

#include "core/file_transfer/receiver_batch.h"
#include "core/global_state/broadcast_channel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>

#include <functional>
#include <memory>

namespace ovra::http {
class HttpServer;
class HttpServerConnection;
} // namespace ovra::http

namespace ovra {

class AppContext;
class AppStateProvider;
class ReceivingProvider;

// The HTTPS receiver on port 9091: admits uploads from granted peers only, serves one request at
// a time across all connections, and streams each body into the receiver's batch logic.
class FileTransferServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 port = 9091;

    struct Wiring {
        ReceiverHooks hooks;
        std::function<bool(const QString& address)> isGranted;
        // A long body keeps its sender's grant alive.
        std::function<void(const QString& address)> touch;
    };

    FileTransferServer(AppContext& context, ReceivingProvider& receiving, AppStateProvider& appState,
                       Wiring wiring, QObject* parent = nullptr);
    ~FileTransferServer() override;

    // Binds the local address with the TLS identity; a failure is logged and returned.
    ReceiveResult start(const QSslConfiguration& tls);
    // Stops accepting; the exchange in progress may finish.
    void close();
    bool isListening() const;
    ReceiverBatch* batch() const { return m_batch.get(); }

signals:
    void fileStored(const ovra::OvraFile& file);
    void batchFinished(int fileCount);
    void closed();

private:
    void adopt(http::HttpServerConnection* connection);
    void onRequestStarted(http::HttpServerConnection* connection);
    void serveNext();
    void readBody(http::HttpServerConnection* connection);
    void finishRequest(http::HttpServerConnection* connection);
    void failRequest(http::HttpServerConnection* connection, const ReceiveResult& error);
    void release(http::HttpServerConnection* connection);

    AppContext& m_context;
    ReceivingProvider& m_receiving;
    AppStateProvider& m_appState;
    Wiring m_wiring;
    std::unique_ptr<ReceiverBatch> m_batch;
    http::HttpServer* m_server = nullptr;
    // Requests wait here in arrival order; only the front one has its body read.
    QList<QPointer<http::HttpServerConnection>> m_waiting;
    QPointer<http::HttpServerConnection> m_active;
    BroadcastChannel<bool>::Subscription m_kill;
};

} // namespace ovra
