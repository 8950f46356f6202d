#pragma once

#include "core/context/app_context.h"
#include "core/discovery/discovery_progress.h"
#include "core/discovery/peer_connector.h"
#include "platform/simulated/simulated_platform.h"
#include "providers/main_provider.h"
#include "test_support.h"

#include <QBuffer>
#include <QMap>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

namespace ovra::test {

// The device ids the discovery tests use: this instance's and a peer's.
inline const QString ownId = QStringLiteral("0a1b2c3d-1111-4222-8333-9f8e7d6c5b4a");
inline const QString peerId = QStringLiteral("77777777-1111-4222-8333-000000000042");

// One simulated instance: its own data folder, identity and pinned address.
struct Instance {
    explicit Instance(const QString& address, const QString& id = "aaaa-bbbb-000000000001",
                      PlatformKind kind = PlatformKind::Linux)
    {
        auto simulated = std::make_unique<SimulatedPlatform>(kind, dir.path());
        simulated->setConnectivity(ConnectivityKind::Wifi);
        simulated->setWifiName(QStringLiteral("Home"));
        platform = simulated.get();
        RunOptions options;
        options.dataDirectory = dir.path();
        options.address = address;
        context = AppContext::open(options, std::move(simulated));
        context->settings().set(settings::Id, id);
        context->settings().set(settings::Name, QStringLiteral("Instance ") + address);
        context->settings().set(settings::DevicePlatform, platformText(kind));
    }

    TempDataDir dir;
    SimulatedPlatform* platform = nullptr;
    std::unique_ptr<AppContext> context;
    MainProvider provider;
};

// Stands in for the network: each host either refuses, greets with given bytes, or connects
// and stays silent. Answers on the next event-loop turn and records every attempt.
class FakePeerConnector : public discovery::PeerConnector {
public:
    enum class Kind { Greet, Silent };
    struct Peer {
        Kind kind = Kind::Greet;
        QByteArray greeting;
    };

    QMap<QString, Peer> peers;
    QStringList attempts;
    int outstanding = 0;
    int maxOutstanding = 0;

    void connectTo(const QString& host, quint16, std::chrono::milliseconds, QObject* context,
                   Done done) override
    {
        attempts << host;
        maxOutstanding = std::max(maxOutstanding, ++outstanding);
        const auto peer = peers.find(host);
        std::optional<Peer> found;
        if (peer != peers.end())
            found = *peer;
        QTimer::singleShot(0, context, [this, found, done = std::move(done)] {
            --outstanding;
            if (!found) {
                done(nullptr);
                return;
            }
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(found->kind == Kind::Silent ? QByteArray() : found->greeting);
            buffer->open(QIODevice::ReadOnly);
            done(std::move(buffer));
        });
    }

    int attemptsTo(const QString& host) const { return int(attempts.count(host)); }
};

// Everything the process-wide progress channel publishes while it lives.
class ProgressRecorder : public QObject {
public:
    ProgressRecorder()
        : m_subscription(discoveryProgress().subscribe(this, [this](int n) { values << n; }))
    {
    }
    QList<int> values;

private:
    BroadcastChannel<int>::Subscription m_subscription;
};

// Counts emissions of one signal (Qt Test is not linked here).
class SignalCounter : public QObject {
public:
    template <typename Sender, typename Signal>
    SignalCounter(Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, this, [this] { ++m_count; });
    }
    int count() const { return m_count; }

private:
    int m_count = 0;
};

inline QByteArray descriptor(const QString& name, const QString& ip, const QString& platform,
                             const QString& id)
{
    return (name + " | " + ip + " | " + platform + " | " + id).toUtf8();
}

} // namespace ovra::test
