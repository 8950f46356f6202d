#pragma once

#include <QString>

#include <stdexcept>

namespace ovra::store {

// Every failure of the key-value store: a box that cannot be opened or written, a value
// that cannot be decoded, a value of the wrong kind, a refused registration.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& message) : std::runtime_error(message.toStdString()) {}
    explicit StoreError(const char* message) : std::runtime_error(message) {}

    QString message() const { return QString::fromUtf8(what()); }
};

// The exact text of a read that runs past the end of the stored bytes.
inline constexpr const char* kNotEnoughBytes = "Not enough bytes available.";

} // namespace ovra::store
