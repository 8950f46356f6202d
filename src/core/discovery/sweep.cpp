/*
 * Walks host numbers 0 to kLastHost of the local subnet, one connection attempt at a time. m_pace
 * spaces the attempts against m_clock, so attempt n starts no earlier than n address slots after
 * the start. start() captures subnet, own id and network, cleans and replays the remembered list,
 * starts the retry timer and makes the first attempt. Each onAttempted() hands a connection to the
 * GreetingReaders and schedules the next host; after the last host, finish() stops the timers and
 * emits finished. idle follows once finish has run and no reader is pending, either at once or on
 * allClosed.
 */
#include "core/discovery/sweep.h"

#include "core/context/app_context.h"
#include "core/discovery/descriptor.h"
#include "core/discovery/discovery_logging.h"
#include "core/discovery/discovery_progress.h"
#include "core/discovery/dudid.h"
#include "core/discovery/dudid_helpers.h"
#include "core/discovery/peer_connector.h"
#include "providers/main_provider.h"


namespace ovra::discovery {

Sweep::Sweep(AppContext& context, MainProvider& provider, Dudid& dudid, PeerConnector& connector,
             QObject* parent)
    : Sweep(context, provider, dudid, connector, Options{}, parent)
{
}

Sweep::Sweep(AppContext& context, MainProvider& provider, Dudid& dudid, PeerConnector& connector,
             Options options, QObject* parent)
    : QObject(parent),
      m_context(context),
      m_provider(provider),
      m_dudid(dudid),
      m_connector(connector),
      m_options(options),
      m_readers(options.silentTimeout)
{
    m_retry.setInterval(m_options.rememberedRetry);
    connect(&m_retry, &QTimer::timeout, this, &Sweep::retryRemembered);
    m_pace.setSingleShot(true);
    m_pace.setTimerType(Qt::PreciseTimer);
    connect(&m_pace, &QTimer::timeout, this, &Sweep::attempt);
    // allClosed during a run is ignored; only after finish() does it lead to idle.
    connect(&m_readers, &GreetingReaders::allClosed, this, [this] {
        if (!m_running)
            emit idle();
    });
}

bool Sweep::start()
{
    // A second start while running does nothing and returns false.
    if (m_running)
        return false;
    // Set before the try, so even a failed start goes through finish(), which clears it.
    m_running = true;
    try {
        m_subnet = LocalAddress::getSubnet(m_context.localAddress().getIp());
        m_ownId = m_context.settings().get(settings::Id);
        m_network = DudidHelpers::getSsid(m_context.platform());
    } catch (const std::exception& error) {
        qCDebug(lcDiscovery) << "sweep not started:" << error.what();
        // Queued, so finished() arrives after start() has returned true.
        QMetaObject::invokeMethod(this, &Sweep::finish, Qt::QueuedConnection);
        return true;
    }

    // Remembered peers first and every few seconds, so they appear before the sweep gets there.
    try {
        // Runs before the first replay, so a list from another subnet is cleared before its
        // addresses are tried.
        m_dudid.janitor();
    } catch (const std::exception& error) {
        qCDebug(lcDiscovery) << "janitor:" << error.what();
    }
    retryRemembered();
    m_retry.start();

    // Host number and clock restart for each run; every slot is measured from here.
    m_host = 0;
    m_clock.start();
    attempt();
    return true;
}

void Sweep::retryRemembered()
{
    try {
        m_dudid.discover();
    } catch (const std::exception& error) {
        qCDebug(lcDiscovery) << "remembered devices:" << error.what();
    }
}

void Sweep::attempt()
{
    const int host = m_host;
    // The last host's progress is added when its attempt begins. The others are added on a
    // greeting, or on a failure that falls on a progress step.
    if (host == kLastHost)
        discoveryProgress().add(host);
    m_connector.connectTo(m_subnet + QLatin1Char('.') + QString::number(host), kDiscoveryPort,
                          m_options.connectTimeout, this,
                          [this, host](std::unique_ptr<QIODevice> connection) {
                              onAttempted(host, std::move(connection));
                          });
}

void Sweep::onAttempted(int host, std::unique_ptr<QIODevice> connection)
{
    if (connection) {
        // The greeting is read on the side; the sweep goes on at once.
        // The identity and network of this run, even if the greeting arrives after a restart.
        m_readers.read(std::move(connection),
                       [this, host, ownId = m_ownId, network = m_network](const QByteArray& chunk) {
                           onGreeting(host, chunk, ownId, network);
                       });
    } else if (host % kProgressStep == 0) {
        discoveryProgress().add(host);
    }
    if (host == kLastHost) {
        // Queued, so finish() runs after this callback and the connector have returned.
        QMetaObject::invokeMethod(this, &Sweep::finish, Qt::QueuedConnection);
        return;
    }
    m_host = host + 1;
    // With a 25 ms slot and m_host 10, the slot starts at 250 ms. At 240 ms elapsed the wait is 10
    // ms; at 270 ms it is clamped to 0, and the next attempt comes on the next turn.
    const auto slotStart = std::chrono::milliseconds(m_options.addressSlot.count() * m_host);
    const auto wait = slotStart - std::chrono::milliseconds(m_clock.elapsed());
    m_pace.start(std::max(wait, std::chrono::milliseconds(0)));
}

void Sweep::onGreeting(int host, const QByteArray& chunk, const QString& ownId,
                       const std::optional<QString>& network)
{
    const auto descriptor = Descriptor::parse(chunk);
    if (!descriptor)
        return;
    // The last host was already counted in attempt().
    if (host != kLastHost)
        discoveryProgress().add(host);
    if (isOwnDevice(descriptor->id, ownId))
        return;
    const OvraDevice device = descriptor->toDevice();
    m_provider.addDevice(device.id, device);
    // A failure to remember is logged by the memory; the device is found all the same.
    if (network)
        m_dudid.addToMemory({*network, descriptor->ip});
    emit deviceFound(device);
}

void Sweep::finish()
{
    m_retry.stop();
    m_pace.stop();
    m_running = false;
    emit finished();
    // With readers still pending, idle comes later from allClosed.
    if (m_readers.pending() == 0)
        emit idle();
}

} // namespace ovra::discovery
