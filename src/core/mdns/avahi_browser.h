#pragma once

#include "core/mdns/mdns_backend.h"

#include <QDBusMessage>
#include <QHash>
#include <QSet>

namespace ovra::mdns {

// Browses one service type through an Avahi service browser and resolves each service found.
// A service seen on several interfaces counts once: it is lost when the last one goes.
class AvahiBrowser : public MdnsBrowser {
    Q_OBJECT
public:
    explicit AvahiBrowser(QString type, QObject* parent = nullptr);
    ~AvahiBrowser() override;

    void start() override;
    void stop() override;

private slots:
    void onItemNew(const QDBusMessage& signal);
    void onItemRemove(const QDBusMessage& signal);
    void onFailure(const QDBusMessage& signal);

private:
    struct Item {
        int interface = 0;
        int protocol = 0;
        QString name;
        QString type;
        QString domain;
        QString key() const;
        QString service() const; // the same for every interface and protocol
    };
    static Item itemFrom(const QDBusMessage& signal);
    void resolve(const Item& item);
    void watch(bool on);
    void fail(MdnsError::Kind kind, const QString& message);

    QString m_type;
    QString m_path;
    bool m_started = false;
    bool m_stopped = false;
    QHash<QString, Item> m_present;        // by Item::key()
    QHash<QString, ServiceInfo> m_resolved; // by Item::key()
};

} // namespace ovra::mdns
