#include "core/discovery/dudid.h"

#include "core/context/app_context.h"
#include "core/discovery/descriptor.h"
#include "core/discovery/dudid_helpers.h"
#include "core/discovery/peer_connector.h"
#include "providers/main_provider.h"

namespace ovra {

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
    const auto value = m_context.dudid().get(networkName);
    if (!value || !value->isStringList())
        return {};
    return value->toStringList();
}

void Dudid::addToMemory(const DudidMemoryModule& module)
{
    QStringList list = remembered(module.networkName);
    if (list.contains(module.address))
        return;
    list << module.address;
    while (list.size() > kMaxRemembered)
        list.removeFirst();
    m_context.dudid().put(module.networkName, store::Value::fromStringList(list));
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
        m_context.dudid().put(*network, store::Value::fromStringList({}));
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
    round->ownId = m_context.settings().get(settings::Id);
    tryNext(round);
}

void Dudid::tryNext(const std::shared_ptr<Round>& round)
{
    if (round->next >= round->addresses.size())
        return;
    const QString address = round->addresses.at(round->next++);
    m_connector.connectTo(
        address, discovery::kDiscoveryPort, m_options.connectTimeout, this,
        [this, round](std::unique_ptr<QIODevice> connection) {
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
    if (!descriptor || discovery::isOwnDevice(descriptor->id, ownId))
        return;
    const OvraDevice device = descriptor->toDevice();
    m_provider.addDevice(device.id, device);
    emit deviceFound(device);
}

} // namespace ovra
