/*
 * Builds a group from a name and its members; it equals another record only if that record is a
 * group with the same name and the same members in the same order.
 */
#include "models/broadcast_group.h"

namespace ovra::models {

BroadcastGroup::BroadcastGroup(QString name, QList<BroadcastDevice> members)
    : m_name(std::move(name)), m_members(std::move(members))
{
}

bool BroadcastGroup::equals(const store::Record& other) const
{
    const auto* group = dynamic_cast<const BroadcastGroup*>(&other);
    return group && *group == *this;
}

} // namespace ovra::models
