#pragma once

#include "platform/platform.h"

#include <QString>

#include <optional>

namespace ovra {

// The name discovery memory is kept under.
class DudidHelpers {
public:
    // "ETHERNET" on a wired connection (whatever the network), otherwise the Wi-Fi name as the
    // platform reports it, absent when it reports none. Throws PlatformError.
    static std::optional<QString> getSsid(const Platform& platform);

    static const QString ethernet;
};

} // namespace ovra
