#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>

namespace ovra {

// The network services one start brings up. The lifecycle decides when and in which order; an
// implementation decides how (the real servers, or a recording stand-in in tests).
class ServiceSet {
public:
    virtual ~ServiceSet() = default;

    // Starts the transfer receiver; `bound` gets its server object once it listens.
    virtual void hostFileTransfer(std::function<void(QObject* server)> bound) = 0;
    // Announces the instance; the handle, or nullptr where no announcement runs. Throws on refusal.
    virtual QCoro::Task<QObject*> broadcast() = 0;
    // Starts browsing; completes once the browser runs. Throws on refusal.
    virtual QCoro::Task<void> discover() = 0;
    virtual void hostDiscoveryListener() = 0;
    virtual void hostSpeedometer() = 0;
    virtual void hostMessageChannel() = 0;
    // Starts the permission server; `bound` gets its server object once it listens.
    virtual void hostPermissionServer(std::function<void(QObject* server)> bound) = 0;

    // The user restart closes what the last start kept.
    virtual QCoro::Task<void> closeServer(QObject* server) = 0;
    virtual QCoro::Task<void> stopBroadcast(QObject* handle) = 0;
};

} // namespace ovra
