#pragma once

#include "core/mdns/mdns_backend.h"

namespace ovra::mdns {

// The Avahi daemon over the system D-Bus (Linux).
class AvahiBackend : public MdnsBackend {
public:
    std::unique_ptr<MdnsAnnouncement> createAnnouncement(const ServiceInfo& service) override;
    std::unique_ptr<MdnsBrowser> createBrowser(const QString& type) override;
};

} // namespace ovra::mdns
