#pragma once

#include <QMetaType>
#include <QString>

namespace ovra::discovery {

// How a device was found.
enum class DiscoverySource { Mdns, Sweep, Remembered, Listener };

// "mdns", "sweep", "remembered", "listener".
QString discoverySourceText(DiscoverySource source);

} // namespace ovra::discovery

Q_DECLARE_METATYPE(ovra::discovery::DiscoverySource)
