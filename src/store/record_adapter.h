#pragma once

#include "store/record.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace ovra::store {

class BinaryReader;
class BinaryWriter;

// Reads and writes the body of one registered record type. The store writes the type id as
// the value's marker before the body, so adapters deal with the body only.
class RecordAdapter {
public:
    virtual ~RecordAdapter() = default;

    virtual int typeId() const = 0;
    virtual std::shared_ptr<const Record> read(BinaryReader& reader) const = 0;
    // Throws StoreError when the record is not of this adapter's type.
    virtual void write(BinaryWriter& writer, const Record& record) const = 0;
};

// Adapters are equal when they are of the same adapter class; their hash is the type id.
bool operator==(const RecordAdapter& a, const RecordAdapter& b);
std::size_t qHash(const RecordAdapter& adapter, std::size_t seed = 0) noexcept;

} // namespace ovra::store

template <>
struct std::hash<ovra::store::RecordAdapter> {
    std::size_t operator()(const ovra::store::RecordAdapter& adapter) const noexcept
    {
        return static_cast<std::size_t>(adapter.typeId());
    }
};
