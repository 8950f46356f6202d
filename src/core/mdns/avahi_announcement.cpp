/*
 * Registers one service with the Avahi daemon over D-Bus. start asks the server for an entry
 * group, then adds the service to it and commits. The group's StateChanged signal then moves the
 * state from Registering to Established. A name collision, reported either by AddService or later
 * by the group, goes through rename, which fetches the daemon's alternative name, resets the group
 * and adds again, up to kMaxRenames times. stop may arrive anywhere in this asynchronous chain:
 * m_stopRequested turns every later reply into a no-op, and finishStop emits stopped at most once.
 */
#include "core/mdns/avahi_announcement.h"

#include "core/discovery/discovery_logging.h"
#include "core/mdns/avahi_dbus.h"

#include <QDBusObjectPath>
#include <QVariant>

namespace ovra::mdns {

namespace {

// Each conflict costs one probe round; past this many the network is not letting us in.
constexpr int kMaxRenames = 32;

} // namespace

AvahiAnnouncement::AvahiAnnouncement(ServiceInfo service, QObject* parent)
    : MdnsAnnouncement(parent)
{
    m_service = std::move(service);
}

AvahiAnnouncement::~AvahiAnnouncement()
{
    // Nothing to free when no group was obtained, or when stop has already taken the path.
    if (m_path.isEmpty())
        return;
    watchGroup(false);
    // The reply is not awaited, since the object is being destroyed.
    avahi::callNoReply(avahi::objectCall(m_path, avahi::kEntryGroupInterface, QStringLiteral("Free")));
}

void AvahiAnnouncement::start()
{
    // Only a start from Idle goes on; any later call returns at once.
    if (state() != State::Idle)
        return;
    setState(State::Registering);
    if (const QString problem = avahi::busProblem(); !problem.isEmpty()) {
        // The failure is queued, so failed() is emitted after start returns rather than from
        // inside it.
        QMetaObject::invokeMethod(
            this, [this, problem] { fail(MdnsError::Kind::Unavailable, problem); },
            Qt::QueuedConnection);
        return;
    }
    // Marks EntryGroupNew as outstanding, so that stop leaves freeing the group to this reply.
    m_groupRequested = true;
    avahi::callAsync(avahi::serverCall(QStringLiteral("EntryGroupNew")), this,
                     [this](const QDBusMessage& reply) {
                         m_groupRequested = false;
                         if (reply.type() == QDBusMessage::ErrorMessage) {
                             fail(avahi::errorKind(reply.errorName()), avahi::errorText(reply));
                             // A stop that waited on this reply ends here, since no group exists
                             // to free.
                             if (m_stopRequested)
                                 finishStop();
                             return;
                         }
                         const QString path =
                             reply.arguments().value(0).value<QDBusObjectPath>().path();
                         if (m_stopRequested) {
                             // A group that arrives after stop is freed at once and never watched.
                             if (!path.isEmpty())
                                 avahi::callNoReply(avahi::objectCall(
                                     path, avahi::kEntryGroupInterface, QStringLiteral("Free")));
                             finishStop();
                             return;
                         }
                         if (path.isEmpty()) {
                             fail(MdnsError::Kind::Refused,
                                  QStringLiteral("Avahi gave no entry group."));
                             return;
                         }
                         m_path = path;
                         // The group is watched before AddService and Commit, so no StateChanged
                         // signal of this group can be missed.
                         watchGroup(true);
                         addAndCommit();
                     });
}

void AvahiAnnouncement::addAndCommit()
{
    QDBusMessage add =
        avahi::objectCall(m_path, avahi::kEntryGroupInterface, QStringLiteral("AddService"));
    // Uses unspecified interface and protocol, no flags, and empty domain and host, followed by
    // the port narrowed to 16 bits and the TXT records encoded from the attributes.
    add << qint32(avahi::kInterfaceUnspecified) << qint32(avahi::kProtocolUnspecified)
        << quint32(0) << m_service.name << m_service.type << QString() << QString()
        << QVariant::fromValue(quint16(m_service.port))
        << QVariant::fromValue(encodeTxt(m_service.attributes));
    avahi::callAsync(add, this, [this](const QDBusMessage& reply) {
        // After stop the group may already be freed, so every reply in the chain is dropped.
        if (m_stopRequested)
            return;
        if (reply.type() == QDBusMessage::ErrorMessage) {
            // Another service of this daemon (a second instance here) holds the name already.
            if (reply.errorName() == avahi::kCollisionError)
                rename();
            else
                fail(avahi::errorKind(reply.errorName()), avahi::errorText(reply));
            return;
        }
        // Commit's success is not acted on; Established comes only from the group's StateChanged
        // signal.
        avahi::callAsync(
            avahi::objectCall(m_path, avahi::kEntryGroupInterface, QStringLiteral("Commit")), this,
            [this](const QDBusMessage& reply) {
                if (!m_stopRequested && reply.type() == QDBusMessage::ErrorMessage)
                    fail(avahi::errorKind(reply.errorName()), avahi::errorText(reply));
            });
    });
}

void AvahiAnnouncement::rename()
{
    // The count covers the whole life of the announcement and both sources of collision; with
    // kMaxRenames 32, the 33rd rename fails.
    if (++m_renames > kMaxRenames) {
        fail(MdnsError::Kind::Refused,
             QStringLiteral("No free name for the service \"%1\".").arg(m_service.name));
        return;
    }
    QDBusMessage ask = avahi::serverCall(QStringLiteral("GetAlternativeServiceName"));
    // Asks for an alternative to the current name, so each rename builds on the name chosen before
    // it.
    ask << m_service.name;
    avahi::callAsync(ask, this, [this](const QDBusMessage& reply) {
        if (m_stopRequested)
            return;
        const QString alternative = reply.arguments().value(0).toString();
        if (reply.type() == QDBusMessage::ErrorMessage || alternative.isEmpty()) {
            fail(avahi::errorKind(reply.errorName()), avahi::errorText(reply));
            return;
        }
        qCDebug(lcDiscovery) << "mDNS name" << m_service.name << "taken; now" << alternative;
        // Stored in m_service, so the following AddService, and any later rename, uses the new
        // name.
        m_service.name = alternative;
        emit renamed(alternative);
        // A group that collided must be emptied before it takes the service again.
        avahi::callAsync(
            avahi::objectCall(m_path, avahi::kEntryGroupInterface, QStringLiteral("Reset")), this,
            [this](const QDBusMessage& reply) {
                if (m_stopRequested)
                    return;
                if (reply.type() == QDBusMessage::ErrorMessage)
                    fail(avahi::errorKind(reply.errorName()), avahi::errorText(reply));
                else
                    addAndCommit();
            });
    });
}

void AvahiAnnouncement::onGroupStateChanged(const QDBusMessage& signal)
{
    if (m_stopRequested)
        return;
    // StateChanged carries the group state first and an error text second.
    const int groupState = signal.arguments().value(0).toInt();
    const QString error = signal.arguments().value(1).toString();
    switch (groupState) {
    case avahi::Established:
        // Only the first Established after a registration emits; a repeat while already
        // Established is ignored.
        if (state() == State::Registering) {
            setState(State::Established);
            emit established();
        }
        break;
    case avahi::Collision:
        // Someone else on the network announces this name.
        setState(State::Registering);
        rename();
        break;
    case avahi::Failure:
        fail(MdnsError::Kind::Refused,
             error.isEmpty() ? QStringLiteral("Avahi could not announce the service.") : error);
        break;
    default:
        break;
    }
}

void AvahiAnnouncement::stop()
{
    if (m_stopRequested)
        return;
    m_stopRequested = true;
    // A registration still under way ends in Failed with failed() emitted; finishStop later moves
    // it on to Stopped.
    if (state() == State::Registering)
        fail(MdnsError::Kind::Refused, QStringLiteral("The announcement was stopped."));
    if (m_groupRequested)
        return; // the group on its way is freed when it arrives
    if (m_path.isEmpty()) {
        // Queued, so stopped() is not emitted from inside stop().
        QMetaObject::invokeMethod(this, &AvahiAnnouncement::finishStop, Qt::QueuedConnection);
        return;
    }
    watchGroup(false);
    // m_path is emptied before Free is sent, so the destructor does not free the group a second
    // time.
    const QString path = std::exchange(m_path, QString());
    avahi::callAsync(avahi::objectCall(path, avahi::kEntryGroupInterface, QStringLiteral("Free")),
                     this, [this](const QDBusMessage&) { finishStop(); });
}

void AvahiAnnouncement::finishStop()
{
    if (state() == State::Stopped)
        return;
    setState(State::Stopped);
    emit stopped();
}

void AvahiAnnouncement::fail(MdnsError::Kind kind, const QString& message)
{
    if (state() == State::Failed || state() == State::Stopped)
        return;
    setState(State::Failed);
    emit failed(kind, message);
}

void AvahiAnnouncement::watchGroup(bool on)
{
    // Connect and disconnect match on m_path, so watchGroup(false) must run while m_path still
    // holds the group, which is why stop calls it before taking the path.
    const auto name = QStringLiteral("StateChanged");
    if (on)
        avahi::bus().connect(avahi::kService, m_path, avahi::kEntryGroupInterface, name, this,
                             SLOT(onGroupStateChanged(QDBusMessage)));
    else
        avahi::bus().disconnect(avahi::kService, m_path, avahi::kEntryGroupInterface, name, this,
                                SLOT(onGroupStateChanged(QDBusMessage)));
}

} // namespace ovra::mdns
