/*
 * Holds one progress channel per process, created on first use and shared by every caller.
 */
#include "core/discovery/discovery_progress.h"

namespace ovra {

BroadcastChannel<int>& discoveryProgress()
{
    static BroadcastChannel<int> channel;
    return channel;
}

} // namespace ovra
