#pragma once

#include "core/mdns/mdns_types.h"
#include "platform/platform_kind.h"

#include <QObject>
#include <QString>

#include <memory>

namespace ovra::mdns {

// One announced service of the platform's mDNS service.
class MdnsAnnouncement : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Registering, Established, Stopped, Failed };

    using QObject::QObject;

    // Registers the service; ends in established() or failed(). A name already taken on the
    // network is replaced by the daemon's alternative name (renamed()), never a failure.
    virtual void start() = 0;
    // Withdraws the service; ends in stopped().
    virtual void stop() = 0;

    State state() const { return m_state; }
    // As announced: the name may differ from the requested one after a conflict.
    const ServiceInfo& service() const { return m_service; }

signals:
    void established();
    void failed(ovra::mdns::MdnsError::Kind kind, const QString& message);
    void stopped();
    void renamed(const QString& name);

protected:
    void setState(State state) { m_state = state; }
    ServiceInfo m_service;

private:
    State m_state = State::Idle;
};

// One browse of a service type; reports services resolved and lost.
class MdnsBrowser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts browsing; ends in running() or failed().
    virtual void start() = 0;
    virtual void stop() = 0;

signals:
    void running();
    void failed(ovra::mdns::MdnsError::Kind kind, const QString& message);
    void event(const ovra::mdns::MdnsEvent& event);
};

// The platform's mDNS/DNS-SD service: another platform plugs in its own.
class MdnsBackend {
public:
    virtual ~MdnsBackend() = default;
    virtual std::unique_ptr<MdnsAnnouncement> createAnnouncement(const ServiceInfo& service) = 0;
    virtual std::unique_ptr<MdnsBrowser> createBrowser(const QString& type) = 0;
};

// The mDNS service this build has for a platform kind: none on Windows (discovery there relies
// on the sweep), the Avahi daemon over the system bus everywhere else.
std::unique_ptr<MdnsBackend> makeMdnsBackend(PlatformKind kind);

} // namespace ovra::mdns
