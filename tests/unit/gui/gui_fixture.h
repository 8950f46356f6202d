#pragma once

#include "core/context/app_context.h"
#include "platform/simulated/simulated_platform.h"
#include "test_support.h"

#include <memory>

namespace ovra::test {

// An opened context on a simulated platform of the given kind, in a fresh data directory.
struct SimulatedContext {
    explicit SimulatedContext(PlatformKind kind)
    {
        auto owned = std::make_unique<SimulatedPlatform>(kind, dir.path());
        platform = owned.get();
        RunOptions options;
        options.dataDirectory = dir.path();
        context = AppContext::open(options, std::move(owned));
    }

    settings::Settings& settings() const { return context->settings(); }

    TempDataDir dir;
    SimulatedPlatform* platform = nullptr;
    std::unique_ptr<AppContext> context;
};

} // namespace ovra::test
