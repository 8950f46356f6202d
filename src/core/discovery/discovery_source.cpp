/*
 * Turns a DiscoverySource into its fixed lowercase text tag, one string per enumerator.
 */
#include "core/discovery/discovery_source.h"

namespace ovra::discovery {

QString discoverySourceText(DiscoverySource source)
{
    switch (source) {
    case DiscoverySource::Mdns:
        return QStringLiteral("mdns");
    case DiscoverySource::Sweep:
        return QStringLiteral("sweep");
    case DiscoverySource::Remembered:
        return QStringLiteral("remembered");
    case DiscoverySource::Listener:
        return QStringLiteral("listener");
    }
    // Reached only for a value outside the four enumerators, such as one cast from an integer, and
    // gives an empty string.
    return {};
}

} // namespace ovra::discovery
