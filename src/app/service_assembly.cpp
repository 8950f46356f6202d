/*
 * Builds the network services of one shell and starts or stops them when the lifecycle calls the
 * ServiceSet methods. The constructor makes the long-lived services once: permissions, the message
 * channel, mDNS, discovery and speed measurement. The host methods start servers and put them in
 * owning collections that hand back handles; close and stopBroadcast look those handles up again.
 * A server that cannot start is reported through serviceFailed and an empty handle rather than an
 * exception. The granted-peer set m_granted is passed to the permission service and reached by
 * each file transfer server through callbacks.
 */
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
    // m_granted is a member, so it already exists when the body runs and the permission service
    // can hold a reference to it.
    m_permission = std::make_unique<PermissionService>(PermissionService::Dependencies{
        context.settings(), providers.main, providers.receiving, m_granted, prompter, notifications,
        &context.log(), context.platform().kind()});
    // The lambda captures the prompter by reference, so the prompter must outlive this assembly's
    // message channel.
    m_messages = std::make_unique<TcpService>(
        context.localAddress(),
        [&prompter](const QString& kind, const QString& body) { interpreter(kind, body, prompter); });
    // The mDNS backend is chosen by platform kind.
    m_mdns = std::make_unique<MdnsServices>(context, providers.main,
                                            mdns::makeMdnsBackend(context.platform().kind()));
    m_discovery = std::make_unique<DiscoveryService>(context, providers.main);
    // The speed measurement servers use the same TLS identity as the file transfer servers.
    m_speedometer = std::make_unique<speedometer::Speedometer>(context, tls.identity());
}

// Members go in reverse order: the servers first, then the services they use; the discovery
// listeners and measurement servers stop and join their threads with their owners.
ServiceAssembly::~ServiceAssembly() = default;

// Each call makes a new receiver. It is kept only when its TLS context exists and its start
// succeeds; otherwise the unique_ptr destroys it at return.
FileTransferServerHandle ServiceAssembly::hostFileTransfer()
{
    FileTransferServer::Wiring wiring;
    wiring.hooks.successToast = [this](const QString& text) {
        m_prompter.toast(text, ToastKind::Success, [this] { m_prompter.openHistory(); });
    };
    // A finished batch revokes the sender's grant, so its next batch must be permitted again.
    wiring.hooks.batchEnded = [this](const QString& address) { m_granted.revoke(address); };
    wiring.isGranted = [this](const QString& address) { return m_granted.isGranted(address); };
    wiring.touch = [this](const QString& address) { m_granted.touch(address); };

    auto server = std::make_unique<FileTransferServer>(m_context, m_providers.receiving,
                                                       m_providers.appState, std::move(wiring));
    // Forwarding the signals lets a front end connect to the assembly alone instead of to each
    // server.
    connect(server.get(), &FileTransferServer::fileStored, this, &ServiceAssembly::fileStored);
    connect(server.get(), &FileTransferServer::batchFinished, this, &ServiceAssembly::batchFinished);
    QSslConfiguration context;
    try {
        context = m_tls.serverContext();
    } catch (const std::exception& error) {
        const QString reason = QString::fromUtf8(error.what());
        m_context.log().report(QStringLiteral("FILE_TRANSFER_HOST"), reason);
        emit serviceFailed(QStringLiteral("file transfer"), reason);
        return {};
    }
    // A false ReceiveResult carries the message that the signal passes on.
    if (const ReceiveResult started = server->start(context); !started) {
        emit serviceFailed(QStringLiteral("file transfer"), started.message);
        return {};
    }
    return m_receivers.add(std::move(server));
}

QCoro::Task<AnnouncementHandle> ServiceAssembly::broadcast()
{
    mdns::MdnsAnnouncement* announcement = co_await m_mdns->broadcast();
    // A null announcement means nothing was announced, so a default handle is returned and nothing
    // is stored.
    co_return announcement ? m_announcements.add(announcement) : AnnouncementHandle{};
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
    // Runs until the server stops, which its failure log and signals already tell; awaited here
    // only so that no task is left without an owner.
    QCoro::connect(m_speedometer->host(), this, [] {});
}

void ServiceAssembly::hostMessageChannel()
{
    m_messages->host();
}

PermissionServerHandle ServiceAssembly::hostPermissionServer()
{
    // host returns null on failure after logging through the given log, so the signal only points
    // there.
    auto server = PermissionServer::host(*m_permission, m_context.localAddress(), &m_context.log());
    if (!server) {
        emit serviceFailed(QStringLiteral("permission"), QStringLiteral("see the error log"));
        return {};
    }
    return m_permissionServers.add(std::move(server));
}

QCoro::Task<void> ServiceAssembly::close(FileTransferServerHandle server)
{
    // A handle that names nothing is ignored. The close is synchronous, so the task completes at
    // once.
    if (FileTransferServer* receiver = m_receivers.find(server))
        receiver->close();
    co_return;
}

QCoro::Task<void> ServiceAssembly::close(PermissionServerHandle server)
{
    if (PermissionServer* permission = m_permissionServers.find(server))
        permission->close();
    co_return;
}

QCoro::Task<void> ServiceAssembly::stopBroadcast(AnnouncementHandle announcement)
{
    co_await MdnsServices::stopAnnouncement(m_announcements.find(announcement));
}

} // namespace ovra
