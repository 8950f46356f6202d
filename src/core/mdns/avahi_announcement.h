#pragma once

#include "core/mdns/mdns_backend.h"

#include <QDBusMessage>

namespace ovra::mdns {

// A service announced through an Avahi entry group. Name conflicts are resolved as Avahi
// recommends: ask the daemon for the alternative name ("Name #2") and register again.
class AvahiAnnouncement : public MdnsAnnouncement {
    Q_OBJECT
public:
    explicit AvahiAnnouncement(ServiceInfo service, QObject* parent = nullptr);
    ~AvahiAnnouncement() override;

    void start() override;
    void stop() override;

private slots:
    void onGroupStateChanged(const QDBusMessage& signal);

private:
    void addAndCommit();
    void rename();
    void fail(MdnsError::Kind kind, const QString& message);
    void watchGroup(bool on);
    void finishStop();

    QString m_path;
    int m_renames = 0;
    bool m_groupRequested = false; // EntryGroupNew is on its way
    bool m_stopRequested = false;
};

} // namespace ovra::mdns
