#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace ovra::logger {

// Why a telemetry call failed. Io: a file or folder could not be read or written. Damaged: a
// file holds something this version cannot use. Header: the error log's header could not be
// built from the device's identity.
enum class LogErrorKind { None, Io, Damaged, Header };

// The outcome of a telemetry call: nothing crosses LogService's calls as an exception.
struct LogResult {
    LogErrorKind kind = LogErrorKind::None;
    QString message;

    static LogResult failure(LogErrorKind kind, QString message) { return {kind, std::move(message)}; }
    bool ok() const { return kind == LogErrorKind::None; }
    explicit operator bool() const { return ok(); }
};

// A value, or the reason there is none.
template <typename T>
class LogOutcome {
public:
    LogOutcome(T value) : m_value(std::move(value)) {}
    LogOutcome(LogResult error) : m_error(std::move(error)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return *m_value; }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    const LogResult& error() const { return m_error; }

private:
    std::optional<T> m_value;
    LogResult m_error;
};

} // namespace ovra::logger
