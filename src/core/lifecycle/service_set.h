#pragma once

#include "core/global_state/service_handle.h"

#include <qcoro/qcorotask.h>

namespace ovra {

// The network services one start brings up. The lifecycle decides when and in which order; an
// implementation decides how (the real servers, or a recording stand-in in tests) and owns
// every service it starts until it is itself destroyed. The lifecycle keeps only handles.
class ServiceSet {
public:
    virtual ~ServiceSet() = default;

    // Starts the transfer receiver: the handle of the bound server, empty when it did not bind.
    virtual FileTransferServerHandle hostFileTransfer() = 0;
    // Announces the instance; an empty handle where no announcement runs. Throws on refusal.
    virtual QCoro::Task<AnnouncementHandle> broadcast() = 0;
    // Starts browsing; completes once the browser runs. Throws on refusal.
    virtual QCoro::Task<void> discover() = 0;
    virtual void hostDiscoveryListener() = 0;
    virtual void hostSpeedometer() = 0;
    virtual void hostMessageChannel() = 0;
    // Starts the permission server: the handle of the bound server, empty when it did not bind.
    virtual PermissionServerHandle hostPermissionServer() = 0;

    // The user restart closes what the last start kept. A handle that names nothing any more
    // completes at once.
    virtual QCoro::Task<void> close(FileTransferServerHandle server) = 0;
    virtual QCoro::Task<void> close(PermissionServerHandle server) = 0;
    virtual QCoro::Task<void> stopBroadcast(AnnouncementHandle announcement) = 0;
};

} // namespace ovra
