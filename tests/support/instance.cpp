/*
 * Builds one test instance. A simulated platform lives in a temporary folder and carries the given
 * device name and Wi-Fi address. The app context is opened pinned to that address, and `_setup`
 * runs on the platform and settings. The received folder is created and stored as the storage path
 * before the TLS material is built from the finished context.
 */
#include "instance.h"

#include "core/device/identity.h"

#include <QDir>

namespace ovra::test {

Instance::Instance(const QString& address, const QString& name, PlatformKind kind)
{
    auto simulated = std::make_unique<SimulatedPlatform>(kind, dir.path());
    platform = simulated.get();
    platform->setDeviceName(name);
    platform->setWifiIpv4(address);
    RunOptions options;
    options.address = address;
    context = AppContext::open(options, std::move(simulated));
    _setup(*platform, context->settings());
    QDir().mkpath(receivedFolder());
    context->settings().set(settings::StoragePath, receivedFolder());
    tls = std::make_unique<SecureTransport>(*context);
}

} // namespace ovra::test
