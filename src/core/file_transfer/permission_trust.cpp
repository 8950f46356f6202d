/*
 * Reads and updates the "trusted" setting, a map from device id to name, copying it, changing it
 * and writing it back whole.
 */
#include "core/file_transfer/permission_trust.h"

#include "store/settings.h"

namespace ovra::permission {

bool checkIfTrusted(const settings::Settings& settings, const QString& id)
{
    return settings.get(settings::Trusted).contains(id);
}

void trustDevice(settings::Settings& settings, const QString& id, const QString& name)
{
    auto trusted = settings.get(settings::Trusted);
    // Inserting an id already present replaces its stored name.
    trusted.insert(id, name);
    settings.set(settings::Trusted, trusted);
}

} // namespace ovra::permission
