#pragma once

#include "core/discovery/discovery_limits.h"
#include "core/discovery/greeting_readers.h"
#include "models/ovra_device.h"
#include "store/store_result.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace ovra {

class AppContext;
class MainProvider;

namespace discovery {
class PeerConnector;
}

// One remembered peer address and the network it was found on.
struct DudidMemoryModule {
    QString networkName;
    QString address;
};

// Discovery memory: per network name, the addresses of peers the fallback discovery found
// there (the "dudid" box), tried directly so known peers reappear at once. The box never
// throws at it: an unreadable list counts as empty and is logged once per network name and
// process as "DISCOVERY_SERVICE"; a failed write is logged and returned.
class Dudid : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::chrono::milliseconds connectTimeout = discovery::kConnectTimeout;
        std::chrono::milliseconds silentTimeout = discovery::kSilentPeerTimeout;
    };

    // Addresses kept per network: a /24 holds no more peers, and a host inventing descriptors
    // cannot grow the stored list (rewritten on every addition) without end.
    static constexpr int kMaxRemembered = 256;

    Dudid(AppContext& context, MainProvider& provider, discovery::PeerConnector& connector,
          QObject* parent = nullptr);
    Dudid(AppContext& context, MainProvider& provider, discovery::PeerConnector& connector,
          Options options, QObject* parent = nullptr);

    // Appends the address to the network's list unless it is there already; beyond
    // kMaxRemembered the oldest address goes.
    store::StoreResult addToMemory(const DudidMemoryModule& module);
    // Empties the current network's list when its first address is in another subnet than the
    // device now is. Throws PlatformError.
    void janitor();
    // Tries every remembered address of the current network, one after another, and adds the
    // peers that greet (never the own device). Returns at once. Throws PlatformError;
    // connection failures are silent.
    void discover();

    // The list stored under a network name (empty when none or unreadable as a list).
    QStringList remembered(const QString& networkName) const;

signals:
    // A remembered peer answered and was added to the device list.
    void deviceFound(const ovra::OvraDevice& device);

private:
    struct Round;
    store::StoreResult writeList(const QString& networkName, const QStringList& addresses);
    void report(const QString& message) const;
    void tryNext(const std::shared_ptr<Round>& round);
    void onGreeting(const QByteArray& chunk, const QString& ownId);

    AppContext& m_context;
    MainProvider& m_provider;
    discovery::PeerConnector& m_connector;
    Options m_options;
    discovery::GreetingReaders m_readers;
};

} // namespace ovra
