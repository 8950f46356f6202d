#pragma once

#include "core/global_state/broadcast_channel.h"
#include "core/global_state/service_handle.h"
#include "models/app_state.h"

#include <QDateTime>

#include <optional>

namespace ovra {

// Process-wide values shared by the service lifecycle; touched on the main loop only.
struct Globals {
    bool afk = false;                            // the application is in the background (phones)
    AnnouncementHandle broadcast;                // announcement of the first announce step of the last start
    FileTransferServerHandle fileTransferServer; // bound transfer receiver of the last start
    PermissionServerHandle permissionServer;     // bound permission server of the last start
    std::optional<QDateTime> lastRebirth;        // when the last start of the services finished
};

Globals& globals();

// true asks every running service to stop at once; false is a signal nobody acts on.
BroadcastChannel<bool>& killStream();
// The phone's foreground and background events.
BroadcastChannel<AppState>& appStateStream();

} // namespace ovra
