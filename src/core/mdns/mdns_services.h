#pragma once

#include "core/global_state/broadcast_channel.h"
#include "core/mdns/mdns_backend.h"
#include "models/ovra_device.h"

#include <QFuture>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ovra {

class AppContext;
class MainProvider;

// Announces this instance as a DNS-SD service and browses for the others; resolved peers go
// to MainProvider's device list, lost ones leave it. Neither runs on Windows. Everything runs
// on the caller's thread. Announcements and browsers stop when the kill stream delivers true.
class MdnsServices : public QObject {
    Q_OBJECT
public:
    // Where the readiness and "Discovered: " lines go (standard output unless replaced).
    using Console = std::function<void(const QString& line)>;

    // `backend` is the platform's mDNS service (makeMdnsBackend); null where there is none.
    MdnsServices(AppContext& context, MainProvider& provider,
                 std::unique_ptr<mdns::MdnsBackend> backend, QObject* parent = nullptr);
    ~MdnsServices() override;

    // Announces name, ip, platform and id; completes with the announcement once it is
    // established (null on Windows), fails with mdns::MdnsError. The announcement is also
    // handed to MainProvider::setBroadcast.
    QFuture<mdns::MdnsAnnouncement*> broadcast();
    // Starts browsing; completes once the browser runs (at once on Windows), fails with
    // mdns::MdnsError.
    QFuture<void> discover();

    // Withdraws an announcement made by broadcast() (the handle kept in the globals); completes
    // once it is withdrawn, at once for a null or stopped handle.
    static QFuture<void> stopAnnouncement(mdns::MdnsAnnouncement* announcement);

    // The four attributes as texts: missing ones become "null", values of the form
    // Optional("x") are unwrapped to x.
    static QMap<QString, QString> _parseAttrb(const mdns::TxtAttributes& attributes);
    static QString instanceName(const QString& deviceName);

    void setConsole(Console console) { m_console = std::move(console); }
    bool available() const;
    int announcementCount() const { return int(m_announcements.size()); }
    int browserCount() const { return int(m_browsers.size()); }

signals:
    // After MainProvider has been changed.
    void deviceResolved(const ovra::OvraDevice& device);
    void deviceLost(const QString& id);

private:
    struct Announcement {
        std::unique_ptr<mdns::MdnsAnnouncement> handle;
        BroadcastChannel<bool>::Subscription kill;
    };
    struct Browser {
        std::unique_ptr<mdns::MdnsBrowser> handle;
        BroadcastChannel<bool>::Subscription kill;
    };

    void onEvent(const mdns::MdnsEvent& event);
    void forget(mdns::MdnsAnnouncement* handle);
    void forget(mdns::MdnsBrowser* handle);

    AppContext& m_context;
    MainProvider& m_provider;
    std::unique_ptr<mdns::MdnsBackend> m_backend;
    Console m_console;
    std::vector<Announcement> m_announcements;
    std::vector<Browser> m_browsers;
};

} // namespace ovra
