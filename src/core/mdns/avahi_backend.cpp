#include "core/mdns/avahi_backend.h"

#include "core/mdns/avahi_announcement.h"
#include "core/mdns/avahi_browser.h"

namespace ovra::mdns {

std::unique_ptr<MdnsAnnouncement> AvahiBackend::createAnnouncement(const ServiceInfo& service)
{
    return std::make_unique<AvahiAnnouncement>(service);
}

std::unique_ptr<MdnsBrowser> AvahiBackend::createBrowser(const QString& type)
{
    return std::make_unique<AvahiBrowser>(type);
}

std::unique_ptr<MdnsBackend> makeMdnsBackend(PlatformKind kind)
{
    // This build runs on Linux, so a simulated phone or Mac announces through Avahi as well.
    if (kind == PlatformKind::Windows)
        return nullptr;
    return std::make_unique<AvahiBackend>();
}

} // namespace ovra::mdns
