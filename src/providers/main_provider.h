#pragma once

#include "models/ovra_device.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <utility>

namespace ovra {

// The devices shown as tiles, keyed by device id in insertion order, and the senders granted a
// transfer during this run. Listeners are told synchronously after every change.
class MainProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList devices READ devicesForQml NOTIFY changed)
    Q_PROPERTY(QStringList accepted READ accepted NOTIFY changed)
public:
    using QObject::QObject;

    // Devices come from peers' announcements and greetings: bounded, so a host inventing
    // descriptors cannot grow the list (and every screen drawing it) without end.
    static constexpr int kMaxDevices = 512;

    QList<OvraDevice> devices() const;
    std::optional<OvraDevice> device(const QString& id) const;
    QStringList accepted() const { return m_accepted; }
    QObject* broadcastHandle() const { return m_broadcast; }

    // A record with the same id replaces the earlier one and keeps its place. An entry under
    // another id at the same address goes (one device per address), and beyond kMaxDevices
    // the oldest entry goes.
    void addDevice(const QString& id, const OvraDevice& device);
    void removeDevice(const QString& id);
    void addToAccepted(const QString& id);
    void setBroadcast(QObject* handle);

signals:
    void changed();

private:
    QVariantList devicesForQml() const;

    // Keyed entries in insertion order; the key is the id the device was added under.
    QList<std::pair<QString, OvraDevice>> m_devices;
    QStringList m_accepted;
    QPointer<QObject> m_broadcast;
};

} // namespace ovra
