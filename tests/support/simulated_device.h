#pragma once

#include "core/context/app_context.h"
#include "platform/simulated/simulated_platform.h"
#include "test_support.h"

#include <memory>

namespace ovra::test {

// A device of any platform kind with its own data folder and open store, and no identity yet.
struct SimulatedDevice {
    TempDataDir dir;
    SimulatedPlatform* platform = nullptr;
    std::unique_ptr<AppContext> context;

    explicit SimulatedDevice(PlatformKind kind)
    {
        auto simulated = std::make_unique<SimulatedPlatform>(kind, dir.path());
        platform = simulated.get();
        context = AppContext::open({}, std::move(simulated));
        platform->clearCalls();
    }
    settings::Settings& settings() { return context->settings(); }
};

} // namespace ovra::test
