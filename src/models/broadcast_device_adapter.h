#pragma once

#include "store/record_adapter.h"

namespace ovra::store {

// Body: field count 3, then slots 0, 1, 2 (name, ip, id), each a slot byte and a text value.
class BroadcastDeviceAdapter : public RecordAdapter {
public:
    int typeId() const override;
    std::shared_ptr<const Record> read(BinaryReader& reader) const override;
    void write(BinaryWriter& writer, const Record& record) const override;
};

} // namespace ovra::store
