#pragma once

#include "platform/platform.h"
#include "store/settings.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace ovra {

class StorageFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where received files go: the chosen folder as stored (neither created nor tested), else the
// platform's default ("<Downloads>/Ovra", created with its parents when missing). Throws StorageFolderError when
// the default folder cannot be created.
std::optional<QString> externalDirectoryOvra(const Platform& platform,
                                             const settings::Settings& settings);

} // namespace ovra
