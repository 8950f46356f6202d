#pragma once

#include "core/file_transfer/file_transfer_server.h"
#include "core/file_transfer/granted_peers.h"
#include "core/file_transfer/permission_server.h"
#include "core/lifecycle/owned_services.h"
#include "core/lifecycle/service_set.h"
#include "models/ovra_file.h"

#include <QObject>

#include <memory>

namespace ovra {

class AppContext;
class DiscoveryService;
class MdnsServices;
class NotificationService;
class PermissionService;
class Prompter;
class SecureTransport;
class TcpService;
namespace mdns {
class MdnsAnnouncement;
}
namespace speedometer {
class Speedometer;
}
struct Providers;

// The real network services of one application shell: what the lifecycle starts, in the form
// the lifecycle asks for. It owns every service it starts; they stop when it is destroyed.
// Its signals let a front end (window or terminal) show what happens.
class ServiceAssembly : public QObject, public ServiceSet {
    Q_OBJECT
public:
    ServiceAssembly(AppContext& context, Providers& providers, Prompter& prompter,
                 SecureTransport& tls, NotificationService& notifications, QObject* parent = nullptr);
    ~ServiceAssembly() override;

    GrantedPeers& granted() { return m_granted; }
    PermissionService& permission() { return *m_permission; }
    TcpService& messages() { return *m_messages; }
    MdnsServices& mdns() { return *m_mdns; }
    DiscoveryService& discovery() { return *m_discovery; }
    speedometer::Speedometer& speedometer() { return *m_speedometer; }

    FileTransferServerHandle hostFileTransfer() override;
    QCoro::Task<AnnouncementHandle> broadcast() override;
    QCoro::Task<void> discover() override;
    void hostDiscoveryListener() override;
    void hostSpeedometer() override;
    void hostMessageChannel() override;
    PermissionServerHandle hostPermissionServer() override;
    QCoro::Task<void> close(FileTransferServerHandle server) override;
    QCoro::Task<void> close(PermissionServerHandle server) override;
    QCoro::Task<void> stopBroadcast(AnnouncementHandle announcement) override;

    // The running service a handle names, or nullptr when it has gone.
    FileTransferServer* find(FileTransferServerHandle server) const { return m_receivers.find(server); }
    PermissionServer* find(PermissionServerHandle server) const { return m_permissionServers.find(server); }

signals:
    void fileStored(const ovra::OvraFile& file);
    void batchFinished(int fileCount);
    // A service could not start; the reason is also in the error log.
    void serviceFailed(const QString& service, const QString& reason);

private:
    AppContext& m_context;
    Providers& m_providers;
    Prompter& m_prompter;
    SecureTransport& m_tls;
    GrantedPeers m_granted;
    std::unique_ptr<PermissionService> m_permission;
    std::unique_ptr<TcpService> m_messages;
    std::unique_ptr<MdnsServices> m_mdns;
    std::unique_ptr<DiscoveryService> m_discovery;
    std::unique_ptr<speedometer::Speedometer> m_speedometer;
    // Every receiver and permission server a start made; closed ones stay until shutdown. Last,
    // so they go before the services their requests use.
    OwnedServices<FileTransferServerHandle, FileTransferServer> m_receivers;
    OwnedServices<PermissionServerHandle, PermissionServer> m_permissionServers;
    // Announcements are kept and ended by the mDNS service.
    NamedServices<AnnouncementHandle, mdns::MdnsAnnouncement> m_announcements;
};

} // namespace ovra
