#pragma once

namespace ovra::store {

// An immutable value of a registered type, stored through the RecordAdapter registered
// under its type id.
class Record {
public:
    virtual ~Record() = default;

    virtual int typeId() const = 0;

    // Field-by-field equality; records of different classes are never equal.
    virtual bool equals(const Record& other) const = 0;
};

} // namespace ovra::store
