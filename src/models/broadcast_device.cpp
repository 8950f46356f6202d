/*
 * Builds a broadcast device from its three strings and compares it with any record.
 */
#include "models/broadcast_device.h"

namespace ovra::models {

BroadcastDevice::BroadcastDevice(QString name, QString ip, QString id)
    : m_name(std::move(name)), m_ip(std::move(ip)), m_id(std::move(id))
{
}

bool BroadcastDevice::equals(const store::Record& other) const
{
    const auto* device = dynamic_cast<const BroadcastDevice*>(&other);
    // A record of another type is never equal; a BroadcastDevice compares name, ip and id.
    return device && *device == *this;
}

} // namespace ovra::models
