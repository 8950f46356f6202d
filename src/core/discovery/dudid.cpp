/*
 * Keeps, per network name, a list of peer addresses in the context's dudid box and replays that
 * list as direct connections. remembered() reads and checks a list. addToMemory() and janitor()
 * rewrite lists through writeList(), which logs a failed write. discover() builds a Round that the
 * connector callbacks share, then walks its addresses one at a time. Each connection goes to the
 * GreetingReaders; the first chunk is parsed into a descriptor and, unless it carries the own id,
 * added to the provider and signalled. The round lives only as long as a pending callback still
 * holds it.
 */
#include "core/discovery/dudid.h"

#include "core/context/app_context.h"
#include "core/discovery/descriptor.h"
#include "core/discovery/dudid_helpers.h"
#include "core/discovery/peer_connector.h"
#include "providers/main_provider.h"
#include "store/damage_report.h"

namespace ovra {

// State of one discover() pass: the addresses read at the start, the index of the next one to try,
// and the own id to compare greetings against.
struct Dudid::Round {
    QStringList addresses;
    int next = 0;
    QString ownId;
};

Dudid::Dudid(AppContext& context, MainProvider& provider, discovery::PeerConnector& connector,
             QObject* parent)
    : Dudid(context, provider, connector, Options{}, parent)
{
}

Dudid::Dudid(AppContext& context, MainProvider& provider, discovery::PeerConnector& connector,
             Options options, QObject* parent)
    : QObject(parent),
      m_context(context),
      m_provider(provider),
      m_connector(connector),
      m_options(options),
      m_readers(options.silentTimeout)
{
}

QStringList Dudid::remembered(const QString& networkName) const
{
    const store::Box& box = m_context.dudid();
    const store::StoreRead stored = box.get(networkName);
    if (!stored.ok()) {
        // Logged only when store::firstReport allows it for this box and name, so an entry that
        // stays unreadable does not log on every read.
        if (store::firstReport(box, networkName))
            report(QStringLiteral("Remembered devices of \"%1\" cannot be read, none are used: %2")
                       .arg(networkName, stored.error.message));
        return {};
    }
    // Nothing stored under this name gives an empty list and no log entry.
    if (!stored.value)
        return {};
    if (!stored.value->isStringList()) {
        if (store::firstReport(box, networkName))
            report(QStringLiteral("Remembered devices of \"%1\" are no list of addresses, none are used.")
                       .arg(networkName));
        return {};
    }
    return stored.value->toStringList();
}

store::StoreResult Dudid::writeList(const QString& networkName, const QStringList& addresses)
{
    const store::StoreResult written =
        m_context.dudid().put(networkName, store::Value::fromStringList(addresses));
    if (!written)
        report(written.message);
    return written;
}

void Dudid::report(const QString& message) const
{
    m_context.log().report(QStringLiteral("DISCOVERY_SERVICE"), message);
}

store::StoreResult Dudid::addToMemory(const DudidMemoryModule& module)
{
    QStringList list = remembered(module.networkName);
    // A duplicate returns a default StoreResult without rewriting the box.
    if (list.contains(module.address))
        return {};
    list << module.address;
    // At 256 entries, adding a new address makes 257, and the first (oldest) entry is dropped.
    while (list.size() > kMaxRemembered)
        list.removeFirst();
    return writeList(module.networkName, list);
}

void Dudid::janitor()
{
    const auto network = DudidHelpers::getSsid(m_context.platform());
    if (!network)
        return;
    const QStringList list = remembered(*network);
    if (list.isEmpty())
        return;
    const QString current = LocalAddress::getSubnet(m_context.localAddress().getIp());
    if (LocalAddress::getSubnet(list.first()) != current)
        writeList(*network, {});
}

void Dudid::discover()
{
    const auto network = DudidHelpers::getSsid(m_context.platform());
    if (!network)
        return;
    auto round = std::make_shared<Round>();
    round->addresses = remembered(*network);
    if (round->addresses.isEmpty())
        return;
    // Read once, so every greeting of this round is compared against the same id.
    round->ownId = m_context.settings().get(settings::Id);
    tryNext(round);
}

void Dudid::tryNext(const std::shared_ptr<Round>& round)
{
    // Past the end the chain stops, and the Round is freed when the last lambda holding it goes.
    if (round->next >= round->addresses.size())
        return;
    // The index moves before connecting, so the queued call below picks the following address.
    const QString address = round->addresses.at(round->next++);
    m_connector.connectTo(
        address, discovery::kDiscoveryPort, m_options.connectTimeout, this,
        [this, round](std::unique_ptr<QIODevice> connection) {
            // A null connection (failed or timed out) still moves on to the next address.
            if (connection) {
                const QString ownId = round->ownId;
                m_readers.read(std::move(connection),
                               [this, ownId](const QByteArray& chunk) { onGreeting(chunk, ownId); });
            }
            // Queued, so a connector that answers at once cannot recurse down the list.
            QMetaObject::invokeMethod(this, [this, round] { tryNext(round); },
                                      Qt::QueuedConnection);
        });
}

void Dudid::onGreeting(const QByteArray& chunk, const QString& ownId)
{
    const auto descriptor = discovery::Descriptor::parse(chunk);
    // A chunk that does not parse, or that carries the own id, is dropped silently.
    if (!descriptor || discovery::isOwnDevice(descriptor->id, ownId))
        return;
    const OvraDevice device = descriptor->toDevice();
    // The provider gets the device before the signal, so listeners already find it in the list.
    m_provider.addDevice(device.id, device);
    emit deviceFound(device);
}

} // namespace ovra
