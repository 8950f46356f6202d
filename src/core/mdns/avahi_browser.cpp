/*
 * Browses one service type through Avahi. start prepares a ServiceBrowser, subscribes to its
 * ItemNew, ItemRemove and Failure signals, then starts it and emits running. Each new item is
 * resolved for its port and TXT records and reported as Resolved. A removal is reported as Lost
 * only when no other interface-and-protocol entry with the same full service name remains.
 * m_present holds the items seen, m_resolved their resolved details; stop frees the browser and
 * empties both, after which replies and signals are ignored.
 */
#include "core/mdns/avahi_browser.h"

#include "core/discovery/discovery_logging.h"
#include "core/mdns/avahi_dbus.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>

namespace ovra::mdns {

namespace {

const QString kItemNew = QStringLiteral("ItemNew");
const QString kItemRemove = QStringLiteral("ItemRemove");
const QString kFailure = QStringLiteral("Failure");

// ResolveService answers interface, protocol, name, type, domain, host, aprotocol, address,
// port, txt, flags.
constexpr int kResolvedPort = 8;
constexpr int kResolvedTxt = 9;

// The TXT records may arrive as a raw D-Bus argument or already unmarshalled; both become a list
// of byte arrays.
QList<QByteArray> txtFrom(const QVariant& value)
{
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QList<QByteArray>>(value.value<QDBusArgument>());
    return value.value<QList<QByteArray>>();
}

} // namespace

QString AvahiBrowser::Item::key() const
{
    // Interface and protocol are part of the key because the same service is reported once for
    // each pair; interface 2, protocol 0 and name x give "2/0/x.type.domain".
    return QStringLiteral("%1/%2/%3").arg(interface).arg(protocol).arg(service());
}

QString AvahiBrowser::Item::service() const
{
    return name + QLatin1Char('.') + type + QLatin1Char('.') + domain;
}

AvahiBrowser::AvahiBrowser(QString type, QObject* parent)
    : MdnsBrowser(parent), m_type(std::move(type))
{
}

AvahiBrowser::~AvahiBrowser()
{
    stop();
}

void AvahiBrowser::start()
{
    // Starts only once, and never after stop.
    if (m_started || m_stopped)
        return;
    m_started = true;
    if (const QString problem = avahi::busProblem(); !problem.isEmpty()) {
        // Queued, so failed() is emitted after start returns.
        QMetaObject::invokeMethod(
            this, [this, problem] { fail(MdnsError::Kind::Unavailable, problem); },
            Qt::QueuedConnection);
        return;
    }
    // Prepare, subscribe, then Start: no item can be announced before we listen.
    QDBusMessage prepare = avahi::serverCall(QStringLiteral("ServiceBrowserPrepare"), avahi::kServer2Interface);
    prepare << qint32(avahi::kInterfaceUnspecified) << qint32(avahi::kProtocolUnspecified)
            << m_type << QString() << quint32(0);
    avahi::callAsync(prepare, this, [this](const QDBusMessage& reply) {
        // Replies arriving after stop are dropped.
        if (m_stopped)
            return;
        if (reply.type() == QDBusMessage::ErrorMessage) {
            fail(avahi::errorKind(reply.errorName()), avahi::errorText(reply));
            return;
        }
        // m_path is set before watch, which connects by path.
        m_path = reply.arguments().value(0).value<QDBusObjectPath>().path();
        watch(true);
        avahi::callAsync(
            avahi::objectCall(m_path, avahi::kServiceBrowserInterface, QStringLiteral("Start")),
            this, [this](const QDBusMessage& reply) {
                if (m_stopped)
                    return;
                if (reply.type() == QDBusMessage::ErrorMessage)
                    fail(avahi::errorKind(reply.errorName()), avahi::errorText(reply));
                else
                    emit running();
            });
    });
}

void AvahiBrowser::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    if (!m_path.isEmpty()) {
        watch(false);
        avahi::callNoReply(
            avahi::objectCall(m_path, avahi::kServiceBrowserInterface, QStringLiteral("Free")));
        m_path.clear();
    }
    // Emptying both maps means a later start of this object finds nothing stale; a resolve reply
    // still in flight is dropped by the m_stopped check.
    m_present.clear();
    m_resolved.clear();
}

AvahiBrowser::Item AvahiBrowser::itemFrom(const QDBusMessage& signal)
{
    const QVariantList args = signal.arguments();
    // ItemNew and ItemRemove share the layout interface, protocol, name, type, domain; a missing
    // argument becomes 0 or an empty string.
    return Item{args.value(0).toInt(), args.value(1).toInt(), args.value(2).toString(),
                args.value(3).toString(), args.value(4).toString()};
}

void AvahiBrowser::onItemNew(const QDBusMessage& signal)
{
    if (m_stopped)
        return;
    const Item item = itemFrom(signal);
    // A repeated ItemNew for the same key replaces the entry and resolves it again.
    m_present.insert(item.key(), item);
    resolve(item);
}

void AvahiBrowser::resolve(const Item& item)
{
    QDBusMessage call = avahi::serverCall(QStringLiteral("ResolveService"));
    // The item's protocol is passed again as the protocol of the address to look up.
    call << qint32(item.interface) << qint32(item.protocol) << item.name << item.type
         << item.domain << qint32(item.protocol) << quint32(0);
    avahi::callAsync(call, this, [this, item](const QDBusMessage& reply) {
        // Gone (or stopped) while resolving: reporting it now would resurrect it.
        if (m_stopped || !m_present.contains(item.key()))
            return;
        if (reply.type() == QDBusMessage::ErrorMessage) {
            // A failed resolve is only logged: the item stays in m_present but is never reported
            // as Resolved.
            qCDebug(lcDiscovery) << "mDNS: cannot resolve" << item.name << avahi::errorText(reply);
            return;
        }
        const QVariantList args = reply.arguments();
        // The port is narrowed to 16 bits.
        ServiceInfo info{item.name, item.type, quint16(args.value(kResolvedPort).toUInt()),
                         decodeTxt(txtFrom(args.value(kResolvedTxt)))};
        // Kept so that a later removal can report the same details in Lost.
        m_resolved.insert(item.key(), info);
        emit event(MdnsEvent{MdnsEventType::Resolved, info});
    });
}

void AvahiBrowser::onItemRemove(const QDBusMessage& signal)
{
    if (m_stopped)
        return;
    const Item item = itemFrom(signal);
    m_present.remove(item.key());
    std::optional<ServiceInfo> info;
    // This key's resolved details are dropped even when another entry keeps the service present
    // and no Lost is emitted.
    if (m_resolved.contains(item.key()))
        info = m_resolved.take(item.key());
    for (const auto& other : std::as_const(m_present)) {
        if (other.service() == item.service())
            return; // still there on another interface or protocol
    }
    // Lost before it was resolved: the service is known but carries no attributes.
    emit event(MdnsEvent{MdnsEventType::Lost,
                         info ? *info : ServiceInfo{item.name, item.type, 0, {}}});
}

void AvahiBrowser::onFailure(const QDBusMessage& signal)
{
    // The Failure signal's first argument is taken as the error text.
    if (!m_stopped)
        fail(MdnsError::Kind::Refused, signal.arguments().value(0).toString());
}

void AvahiBrowser::fail(MdnsError::Kind kind, const QString& message)
{
    // Unlike the announcement, no state guards this, so every failure emits.
    emit failed(kind, message);
}

void AvahiBrowser::watch(bool on)
{
    // Names are held by reference to the file-level constants, which outlive the loop.
    const struct {
        const QString& name;
        const char* slot;
    } signals_[] = {{kItemNew, SLOT(onItemNew(QDBusMessage))},
                    {kItemRemove, SLOT(onItemRemove(QDBusMessage))},
                    {kFailure, SLOT(onFailure(QDBusMessage))}};
    // One table drives both connect and disconnect, so both always cover the same three signals.
    for (const auto& s : signals_) {
        if (on)
            avahi::bus().connect(avahi::kService, m_path, avahi::kServiceBrowserInterface, s.name,
                                 this, s.slot);
        else
            avahi::bus().disconnect(avahi::kService, m_path, avahi::kServiceBrowserInterface,
                                    s.name, this, s.slot);
    }
}

} // namespace ovra::mdns
