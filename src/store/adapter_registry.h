#pragma once

#include "store/record_adapter.h"

#include <QHash>

#include <memory>

namespace ovra::store {

// The record adapters known to a store, by type id. Boxes share their store's registry.
class AdapterRegistry {
public:
    // Throws StoreError for a duplicate type id or one outside the record marker range.
    void add(std::shared_ptr<const RecordAdapter> adapter);
    // nullptr when no adapter is registered under the id.
    const RecordAdapter* find(int typeId) const;
    bool contains(int typeId) const { return find(typeId) != nullptr; }

private:
    QHash<int, std::shared_ptr<const RecordAdapter>> m_adapters;
};

} // namespace ovra::store
