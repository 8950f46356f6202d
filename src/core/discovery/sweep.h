#pragma once

#include "core/discovery/discovery_limits.h"
#include "core/discovery/greeting_readers.h"
#include "models/ovra_device.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

namespace ovra {

class AppContext;
class Dudid;
class MainProvider;

namespace discovery {

class PeerConnector;

// One walk over the /24 around the local address: host numbers 0 to 255, strictly one after
// another, one slot each; instances that greet are added to the device list and remembered for
// the current network. Progress goes to the process-wide discovery progress channel.
// A finished sweep can be started again.
class Sweep : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::chrono::milliseconds connectTimeout = kConnectTimeout;
        std::chrono::milliseconds addressSlot = kAddressSlot;
        std::chrono::milliseconds rememberedRetry = kRememberedRetryInterval;
        std::chrono::milliseconds silentTimeout = kSilentPeerTimeout;
    };

    Sweep(AppContext& context, MainProvider& provider, Dudid& dudid, PeerConnector& connector,
          QObject* parent = nullptr);
    Sweep(AppContext& context, MainProvider& provider, Dudid& dudid, PeerConnector& connector,
          Options options, QObject* parent = nullptr);

    // Starts a sweep; false (and nothing happens) while one is running. finished() follows,
    // also when the sweep cannot begin (no usable local address or identity).
    bool start();
    bool running() const { return m_running; }
    // Greetings still awaited from peers that connected.
    int pendingGreetings() const { return m_readers.pending(); }

signals:
    // Every address has been tried (or the sweep could not begin).
    void finished();
    // Finished, and every connection the sweep opened is closed.
    void idle();
    // A peer (never the own device) greeted and was added to the device list.
    void deviceFound(const ovra::OvraDevice& device);

private:
    void attempt();
    void onAttempted(int host, std::unique_ptr<QIODevice> connection);
    void onGreeting(int host, const QByteArray& chunk, const QString& ownId,
                    const std::optional<QString>& network);
    void retryRemembered();
    void finish();

    AppContext& m_context;
    MainProvider& m_provider;
    Dudid& m_dudid;
    PeerConnector& m_connector;
    Options m_options;
    GreetingReaders m_readers;
    QTimer m_retry;
    QTimer m_pace;
    QElapsedTimer m_clock;

    bool m_running = false;
    int m_host = 0;
    QString m_subnet;
    QString m_ownId;
    std::optional<QString> m_network;
};

} // namespace discovery
} // namespace ovra
