#pragma once

#include <QString>

#include <optional>

namespace ovra {

// What the command line or the environment fixes about the platform for this run.
struct PlatformOptions {
    std::optional<QString> dataDirectory;  // replaces the application-support directory
    std::optional<QString> pinnedAddress;  // a local address chosen by hand
};

} // namespace ovra
