#pragma once

#include "platform/platform.h"

#include <optional>

namespace ovra::NetworkManager {

// The primary connection's kind as NetworkManager reports it; absent without NetworkManager.
std::optional<ConnectivityKind> primaryConnectivity();
// The name of the primary connection when it is a Wi-Fi network.
std::optional<QString> primaryWifiName();

} // namespace ovra::NetworkManager
