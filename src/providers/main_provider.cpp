/*
 * Keeps the device tiles as a list of id and device pairs, searched linearly by id, plus the
 * accepted sender ids; every mutator emits changed once, after all its steps, even when nothing
 * changed.
 */
#include "providers/main_provider.h"

#include <algorithm>

namespace ovra {

QList<OvraDevice> MainProvider::devices() const
{
    QList<OvraDevice> list;
    list.reserve(m_devices.size());
    for (const auto& entry : m_devices)
        list.append(entry.second);
    return list;
}

std::optional<OvraDevice> MainProvider::device(const QString& id) const
{
    for (const auto& [key, device] : m_devices) {
        if (key == id)
            return device;
    }
    return std::nullopt;
}

void MainProvider::addDevice(const QString& id, const OvraDevice& device)
{
    auto it = std::find_if(m_devices.begin(), m_devices.end(),
                           [&](const auto& entry) { return entry.first == id; });
    if (it != m_devices.end())
        it->second = device;
    else
        m_devices.append({id, device});
    // A device with an empty address never evicts another, so several devices without an address
    // can coexist.
    if (!device.ip.isEmpty()) {
        m_devices.removeIf([&](const auto& entry) {
            return entry.first != id && entry.second.ip == device.ip;
        });
    }
    // Trimming runs after the address pass and the oldest entries sit at the front, so a 513th new
    // id drops the first-added device.
    while (m_devices.size() > kMaxDevices)
        m_devices.removeFirst();
    emit changed();
}

void MainProvider::removeDevice(const QString& id)
{
    m_devices.removeIf([&](const auto& entry) { return entry.first == id; });
    emit changed();
}

void MainProvider::addToAccepted(const QString& id)
{
    // A repeated id is not appended twice, yet listeners are still notified.
    if (!m_accepted.contains(id))
        m_accepted.append(id);
    emit changed();
}

void MainProvider::setBroadcast(QObject* handle)
{
    m_broadcast = handle;
    emit changed();
}

QVariantList MainProvider::devicesForQml() const
{
    QVariantList list;
    list.reserve(m_devices.size());
    for (const auto& entry : m_devices)
        list.append(QVariant::fromValue(entry.second));
    return list;
}

} // namespace ovra
