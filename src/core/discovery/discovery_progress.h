#pragma once

#include "core/global_state/broadcast_channel.h"

namespace ovra {

// The host number the subnet sweep has reached, for the discovery indicator.
BroadcastChannel<int>& discoveryProgress();

} // namespace ovra
