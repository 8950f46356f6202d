/*
 * Runs the fallback discovery. host starts listening sides whose received text is parsed, filtered
 * against the own id and added to MainProvider. discover runs sweeps, each kept until it goes
 * idle, and the remembered-address memory reports its finds as well. All three paths end in
 * deviceFound, tagged with their source. The sweeps and the memory share one connector, so it must
 * outlive both.
 */
#include "core/discovery/discovery_service.h"

#include "core/context/app_context.h"
#include "core/discovery/descriptor.h"
#include "core/discovery/discovery_host.h"
#include "core/discovery/discovery_logging.h"
#include "core/discovery/discovery_progress.h"
#include "core/discovery/dudid_helpers.h"
#include "core/discovery/peer_connector.h"
#include "core/network/socket_address.h"
#include "providers/main_provider.h"

#include <QDateTime>
#include <QPromise>

namespace ovra {

using namespace discovery;

namespace {

// The source name under which every error from this service is reported.
const QString logSource = QStringLiteral("DISCOVERY_SERVICE");

} // namespace

// The production connector sends from the local address; every limit comes from the defaults in
// Options.
DiscoveryService::DiscoveryService(AppContext& context, MainProvider& provider, QObject* parent)
    : DiscoveryService(context, provider, std::make_unique<TcpPeerConnector>(outgoingSource(context.localAddress())), Options{},
                       parent)
{
}

// m_dudid is declared after m_connector, so the connector already exists when the memory takes it
// by reference; reordering those members would break this.
DiscoveryService::DiscoveryService(AppContext& context, MainProvider& provider,
                                   std::unique_ptr<PeerConnector> connector, Options options,
                                   QObject* parent)
    : QObject(parent),
      m_context(context),
      m_provider(provider),
      m_connector(std::move(connector)),
      m_options(options),
      m_dudid(std::make_unique<Dudid>(context, provider, *m_connector, options.remembered))
{
    connect(m_dudid.get(), &Dudid::deviceFound, this,
            [this](const OvraDevice& device) { emit deviceFound(device, DiscoverySource::Remembered); });
}

DiscoveryService::~DiscoveryService()
{
    // Sweeps and the memory use the connector; they go first.
    m_sweeps.clear();
    m_dudid.reset();
    m_hosts.clear();
}

BroadcastChannel<int>& DiscoveryService::discoveryStream()
{
    return discoveryProgress();
}

void DiscoveryService::host()
{
    QStringList values;
    QString ownId;
    // Stays empty when no network name is known, and peers found then are not remembered.
    std::optional<QString> network;
    try {
        network = DudidHelpers::getSsid(m_context.platform());
        const auto& settings = m_context.settings();
        ownId = settings.get(settings::Id);
        values = {settings.get(settings::Name), m_context.localAddress().getIp(),
                  settings.get(settings::DevicePlatform), ownId};
    } catch (const std::exception& error) {
        // A throw while reading the network name, the settings or the address ends here: it is
        // logged and reported, and no host is created.
        const QString message = QString::fromUtf8(error.what());
        logError(message);
        emit hostFailed(message);
        return;
    }

    auto host = std::make_unique<DiscoveryHost>(values, kDiscoveryPort, m_options.listener);
    // ownId and network are copied now, so each host keeps comparing and remembering against the
    // values current when it started.
    connect(host.get(), &DiscoveryHost::received, this,
            [this, ownId, network](const QString& text) { onListenerText(text, ownId, network); });
    connect(host.get(), &DiscoveryHost::listening, this, &DiscoveryService::hostListening);
    connect(host.get(), &DiscoveryHost::failed, this, [this](const QString& error) {
        logError(error);
        emit hostFailed(error);
    });
    host->start();
    // Hosts accumulate; one whose bind failed stays counted until stopHosting.
    m_hosts.push_back(std::move(host));
}

void DiscoveryService::stopHosting()
{
    m_hosts.clear();
}

int DiscoveryService::hostCount() const
{
    return int(m_hosts.size());
}

void DiscoveryService::onListenerText(const QString& text, const QString& ownId,
                                      const std::optional<QString>& network)
{
    const auto descriptor = Descriptor::parse(text);
    if (!descriptor) {
        qCDebug(lcDiscovery) << "listener: dropped a malformed descriptor";
        return;
    }
    // Peers whose id ends in the same group as this device's are skipped, so the device's own
    // descriptor never becomes a device.
    if (isOwnDevice(descriptor->id, ownId))
        return;
    const OvraDevice device = descriptor->toDevice();
    // Added before emitting, so anything handling deviceFound already finds the device in the
    // provider.
    m_provider.addDevice(device.id, device);
    // A failure to remember is logged by the memory; the device is found all the same.
    if (network)
        m_dudid->addToMemory({*network, descriptor->ip});
    emit deviceFound(device, DiscoverySource::Listener);
}

QFuture<void> DiscoveryService::discover()
{
    // Shared so that the finished lambda keeps the promise alive after discover returns.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();

    auto sweep = std::make_unique<Sweep>(m_context, m_provider, *m_dudid, *m_connector,
                                         m_options.sweep);
    Sweep* raw = sweep.get();
    connect(raw, &Sweep::deviceFound, this,
            [this](const OvraDevice& device) { emit deviceFound(device, DiscoverySource::Sweep); });
    connect(raw, &Sweep::finished, this, [promise] { promise->finish(); });
    connect(raw, &Sweep::idle, this, [this, raw] {
        // Not from inside the sweep's own signal.
        QMetaObject::invokeMethod(
            this,
            [this, raw] {
                // Matching by address removes only this sweep and leaves other overlapping sweeps
                // in place; when nothing matches, nothing is erased.
                std::erase_if(m_sweeps, [raw](const auto& s) { return s.get() == raw; });
            },
            Qt::QueuedConnection);
    });
    m_sweeps.push_back(std::move(sweep));
    // The signals are connected before start, so no early find or finish is missed.
    raw->start();
    return future;
}

int DiscoveryService::runningSweeps() const
{
    // Sweeps that have gone idle and are waiting for removal are not counted.
    return int(std::count_if(m_sweeps.begin(), m_sweeps.end(),
                             [](const auto& s) { return s->running(); }));
}

void DiscoveryService::logError(const QString& message)
{
    m_context.log().report(logSource, message);
}

} // namespace ovra
