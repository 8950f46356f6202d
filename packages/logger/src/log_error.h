#pragma once

#include <stdexcept>

namespace ovra::logger {

// A telemetry file could not be read or written; the text says which and why.
class LogError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace ovra::logger
