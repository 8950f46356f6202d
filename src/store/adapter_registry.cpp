/*
 * Checks each adapter as it is registered; find hands out raw pointers that stay valid while the
 * registry holds the adapter.
 */
#include "store/adapter_registry.h"

#include "store/store_error.h"
#include "store/value_marker.h"

namespace ovra::store {

void AdapterRegistry::add(std::shared_ptr<const RecordAdapter> adapter)
{
    if (!adapter)
        throw StoreError("Cannot register a missing adapter.");
    const int id = adapter->typeId();
    // The writer emits the type id as the record's marker byte, and the reader hands only markers
    // at or above kFirstRecordTypeId to an adapter.
    if (id < kFirstRecordTypeId || id > kLastRecordTypeId) {
        throw StoreError(QStringLiteral("Type id %1 is outside the record range %2 to %3.")
                             .arg(id)
                             .arg(kFirstRecordTypeId)
                             .arg(kLastRecordTypeId));
    }
    if (m_adapters.contains(id))
        throw StoreError(QStringLiteral("An adapter for type id %1 is already registered.").arg(id));
    m_adapters.insert(id, std::move(adapter));
}

const RecordAdapter* AdapterRegistry::find(int typeId) const
{
    auto it = m_adapters.constFind(typeId);
    return it == m_adapters.constEnd() ? nullptr : it.value().get();
}

} // namespace ovra::store
