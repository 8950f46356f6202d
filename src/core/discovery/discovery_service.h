#pragma once

#include "core/discovery/discovery_limits.h"
#include "core/discovery/discovery_listener.h"
#include "core/discovery/discovery_source.h"
#include "core/discovery/dudid.h"
#include "core/discovery/sweep.h"
#include "core/global_state/broadcast_channel.h"
#include "models/ovra_device.h"

#include <QFuture>
#include <QObject>

#include <memory>
#include <optional>

namespace ovra {

class AppContext;
class MainProvider;

namespace discovery {
class DiscoveryHost;
class PeerConnector;
}

// The fallback discovery: the listening side that greets peers on port 9093 from a worker
// thread, and sweeps of the local /24. Found devices go to MainProvider's device list.
// One per application shell; everything but the listener's worker runs on the caller's thread.
class DiscoveryService : public QObject {
    Q_OBJECT
public:
    struct Options {
        discovery::Sweep::Options sweep;
        Dudid::Options remembered;
        discovery::DiscoveryListener::Limits listener{discovery::kMaxListenerConnections,
                                                      discovery::kSilentPeerTimeout};
    };

    DiscoveryService(AppContext& context, MainProvider& provider, QObject* parent = nullptr);
    // For tests: another connector (no sockets, no real time) and other limits.
    DiscoveryService(AppContext& context, MainProvider& provider,
                     std::unique_ptr<discovery::PeerConnector> connector, Options options,
                     QObject* parent = nullptr);
    ~DiscoveryService() override;

    // Starts one more listening side on the local address (bound shared, so listeners of
    // earlier starts keep running beside it). Returns at once; a failure to prepare or to bind
    // is written to the error log as "DISCOVERY_SERVICE" and reported by hostFailed().
    void host();
    // Stops every listening side this service started.
    void stopHosting();
    int hostCount() const;

    // Runs one sweep; completes when the last address has been tried. Sweeps may overlap.
    QFuture<void> discover();
    int runningSweeps() const;

    // The sweep's progress (host numbers 0..255), process-wide.
    static BroadcastChannel<int>& discoveryStream();

    Dudid& dudid() { return *m_dudid; }

signals:
    // Emitted after MainProvider has the device.
    void deviceFound(const ovra::OvraDevice& device, ovra::discovery::DiscoverySource source);
    void hostListening();
    void hostFailed(const QString& error);

private:
    void onListenerText(const QString& text, const QString& ownId,
                        const std::optional<QString>& network);
    void logError(const QString& message);

    AppContext& m_context;
    MainProvider& m_provider;
    std::unique_ptr<discovery::PeerConnector> m_connector;
    Options m_options;
    std::unique_ptr<Dudid> m_dudid;
    std::vector<std::unique_ptr<discovery::DiscoveryHost>> m_hosts;
    std::vector<std::unique_ptr<discovery::Sweep>> m_sweeps;
};

} // namespace ovra
