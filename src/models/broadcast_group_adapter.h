#pragma once

#include "store/record_adapter.h"

namespace ovra::store {

// Body: field count 2; slot 0 the name as a text value; slot 1 the members as a list value of
// BroadcastDevice records (so the device adapter must be registered too).
class BroadcastGroupAdapter : public RecordAdapter {
public:
    int typeId() const override;
    std::shared_ptr<const Record> read(BinaryReader& reader) const override;
    void write(BinaryWriter& writer, const Record& record) const override;
};

} // namespace ovra::store
