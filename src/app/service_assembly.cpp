#include "app/service_assembly.h"

#include "core/context/app_context.h"
#include "core/context/prompter.h"
#include "app/secure_transport.h"
#include "core/discovery/discovery_service.h"
#include "core/events/interpreter.h"
#include "core/file_transfer/file_transfer_server.h"
#include "core/file_transfer/permission_server.h"
#include "core/file_transfer/permission_service.h"
#include "core/mdns/mdns_backend.h"
#include "core/mdns/mdns_services.h"
#include "core/network/tcp_service.h"
#include "core/speedometer/speedometer.h"
#include "providers/providers.h"

#include <QCoroFuture>

namespace ovra {

ServiceAssembly::ServiceAssembly(AppContext& context, Providers& providers, Prompter& prompter,
                           SecureTransport& tls, NotificationService& notifications, QObject* parent)
    : QObject(parent), m_context(context), m_providers(providers), m_prompter(prompter), m_tls(tls)
{
    m_permission = std::make_unique<PermissionService>(PermissionService::Dependencies{
        context.settings(), providers.main, providers.receiving, m_granted, prompter, notifications,
        &context.log(), context.platform().kind()});
    m_messages = std::make_unique<TcpService>(
        context.localAddress(),
        [&prompter](const QString& kind, const QString& body) { interpreter(kind, body, prompter); });
    m_mdns = std::make_unique<MdnsServices>(context, providers.main,
                                            mdns::makeMdnsBackend(context.platform().kind()));
    m_discovery = std::make_unique<DiscoveryService>(context, providers.main);
    m_speedometer = std::make_unique<speedometer::Speedometer>(context, tls.identity());
}

ServiceAssembly::~ServiceAssembly()
{
    for (const auto& server : m_servers)
        delete server.data();
    m_discovery->stopHosting();
    m_speedometer->stop();
}

void ServiceAssembly::hostFileTransfer(std::function<void(QObject*)> bound)
{
    FileTransferServer::Wiring wiring;
    wiring.hooks.successToast = [this](const QString& text) {
        m_prompter.toast(text, ToastKind::Success, [this] { m_prompter.openHistory(); });
    };
    wiring.hooks.batchEnded = [this](const QString& address) { m_granted.revoke(address); };
    wiring.isGranted = [this](const QString& address) { return m_granted.isGranted(address); };
    wiring.touch = [this](const QString& address) { m_granted.touch(address); };

    auto* server = new FileTransferServer(m_context, m_providers.receiving, m_providers.appState,
                                          std::move(wiring), this);
    connect(server, &FileTransferServer::fileStored, this, &ServiceAssembly::fileStored);
    connect(server, &FileTransferServer::batchFinished, this, &ServiceAssembly::batchFinished);
    QSslConfiguration context;
    try {
        context = m_tls.serverContext();
    } catch (const std::exception& error) {
        const QString reason = QString::fromUtf8(error.what());
        m_context.log().report(QStringLiteral("FILE_TRANSFER_HOST"), reason);
        delete server;
        emit serviceFailed(QStringLiteral("file transfer"), reason);
        return;
    }
    if (const ReceiveResult started = server->start(context); !started) {
        delete server;
        emit serviceFailed(QStringLiteral("file transfer"), started.message);
        return;
    }
    m_servers << server;
    bound(server);
}

QCoro::Task<QObject*> ServiceAssembly::broadcast()
{
    co_return co_await m_mdns->broadcast();
}

QCoro::Task<void> ServiceAssembly::discover()
{
    co_await m_mdns->discover();
}

void ServiceAssembly::hostDiscoveryListener()
{
    m_discovery->host();
}

void ServiceAssembly::hostSpeedometer()
{
    // Runs until the server stops; nothing here waits for it.
    m_speedometer->host();
}

void ServiceAssembly::hostMessageChannel()
{
    m_messages->host();
}

void ServiceAssembly::hostPermissionServer(std::function<void(QObject*)> bound)
{
    if (auto* server = PermissionServer::host(*m_permission, m_context.localAddress(),
                                              &m_context.log(), this)) {
        m_servers << server;
        bound(server);
    } else {
        emit serviceFailed(QStringLiteral("permission"), QStringLiteral("see the error log"));
    }
}

QCoro::Task<void> ServiceAssembly::closeServer(QObject* server)
{
    if (auto* receiver = qobject_cast<FileTransferServer*>(server))
        receiver->close();
    else if (auto* permission = qobject_cast<PermissionServer*>(server))
        permission->close();
    co_return;
}

QCoro::Task<void> ServiceAssembly::stopBroadcast(QObject* handle)
{
    co_await MdnsServices::stopAnnouncement(handle);
}

} // namespace ovra
