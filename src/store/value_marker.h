#pragma once

#include <cstdint>

namespace ovra::store {

// The first byte of every encoded value. Built-in kinds use the reserved range below
// kFirstRecordTypeId, so a future built-in kind never collides with a registered record.
enum class ValueMarker : std::uint8_t {
    Text = 1,
    Bool = 2,
    Integer = 3,
    Double = 4,
    DateTime = 5,
    TextMap = 6,
    List = 7,
};

inline constexpr int kFirstRecordTypeId = 32;
inline constexpr int kLastRecordTypeId = 255;

} // namespace ovra::store
