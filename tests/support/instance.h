#pragma once

#include "core/context/app_context.h"
#include "app/secure_transport.h"
#include "platform/simulated/simulated_platform.h"
#include "providers/providers.h"
#include "test_support.h"

#include <memory>

namespace ovra::test {

// One Ovra instance inside a test: its own data folder, a pinned address, an identity, the
// TLS material and the shell's shared state. Received files land in <data>/received.
struct Instance {
    TempDataDir dir;
    SimulatedPlatform* platform = nullptr;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<SecureTransport> tls;
    Providers providers;

    Instance(const QString& address, const QString& name,
             PlatformKind kind = PlatformKind::Linux);

    QString receivedFolder() const { return dir.file("received"); }
};

} // namespace ovra::test
