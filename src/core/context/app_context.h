#pragma once

#include "core/context/run_options.h"
#include "core/device/local_address.h"
#include "log_service.h"
#include "platform/platform.h"
#include "store/box.h"
#include "store/key_value_store.h"
#include "store/settings.h"

#include <memory>
#include <stdexcept>

namespace ovra {

class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What services receive instead of a screen: the platform, the two boxes, typed settings, the
// telemetry facade, the local address and the run options. The shell adds its shared state.
class AppContext {
public:
    // Opens the store in the application-support directory (created when missing), registers
    // the record adapters, then opens "userData" and "dudid". Throws StartupError.
    static std::unique_ptr<AppContext> open(const RunOptions& options);
    // For tests: any platform, already made.
    static std::unique_ptr<AppContext> open(const RunOptions& options,
                                            std::unique_ptr<Platform> platform);

    const RunOptions& options() const { return m_options; }
    Platform& platform() const { return *m_platform; }
    store::Box& userData() const { return *m_userData; }
    store::Box& dudid() const { return *m_dudid; }
    settings::Settings& settings() const { return *m_settings; }
    logger::LogService& log() const { return *m_log; }
    const LocalAddress& localAddress() const { return *m_localAddress; }
    QString supportDirectory() const { return m_supportDirectory; }

private:
    AppContext() = default;

    RunOptions m_options;
    std::unique_ptr<Platform> m_platform;
    QString m_supportDirectory;
    std::unique_ptr<store::KeyValueStore> m_store;
    std::shared_ptr<store::Box> m_userData;
    std::shared_ptr<store::Box> m_dudid;
    std::unique_ptr<settings::Settings> m_settings;
    std::unique_ptr<logger::LogService> m_log;
    std::unique_ptr<LocalAddress> m_localAddress;
};

// The platform this run uses: the simulated one when asked for, else the real one. A simulated
// phone without pictures to read scans with the machine's camera, when one is made.
std::unique_ptr<Platform> makePlatform(const RunOptions& options,
                                       const CameraMaker& machineCamera = {});

} // namespace ovra
