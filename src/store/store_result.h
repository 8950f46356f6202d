#pragma once

#include "store/value.h"

#include <QString>

#include <optional>
#include <utility>

namespace ovra::store {

// Why a store call failed. Damaged: the stored bytes cannot be decoded. Unavailable: the
// database cannot be read or written. NotEncodable: the value cannot be stored (nothing written).
enum class StoreErrorKind { None, Damaged, Unavailable, NotEncodable };

struct StoreResult {
    StoreErrorKind kind = StoreErrorKind::None;
    QString message;

    bool ok() const { return kind == StoreErrorKind::None; }
    explicit operator bool() const { return ok(); }
};

// A read: the value (absent when the key was never written), or why it could not be had.
struct StoreRead {
    std::optional<Value> value;
    StoreResult error;

    bool ok() const { return error.ok(); }
};

} // namespace ovra::store
