#pragma once

#include "log_result.h"

#include <stdexcept>
#include <string>

namespace ovra::logger {

// Used inside the logger only: a telemetry file could not be read or written, or holds
// something unusable; the text says which and why. LogService's calls turn it into a LogResult.
class LogError : public std::runtime_error {
public:
    explicit LogError(const std::string& message, LogErrorKind kind = LogErrorKind::Damaged)
        : std::runtime_error(message), m_kind(kind)
    {
    }
    explicit LogError(const char* message, LogErrorKind kind = LogErrorKind::Damaged)
        : std::runtime_error(message), m_kind(kind)
    {
    }

    LogErrorKind kind() const { return m_kind; }

private:
    LogErrorKind m_kind;
};

} // namespace ovra::logger
