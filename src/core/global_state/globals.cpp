/*
 * Each process-wide object is a function-local static, built on first call and shared by every
 * later call.
 */
#include "core/global_state/globals.h"

namespace ovra {

Globals& globals()
{
    static Globals instance;
    return instance;
}

BroadcastChannel<bool>& killStream()
{
    static BroadcastChannel<bool> channel;
    return channel;
}

BroadcastChannel<AppState>& appStateStream()
{
    static BroadcastChannel<AppState> channel;
    return channel;
}

} // namespace ovra
