/*
 * Defines equality and the Qt hash for adapters; equality looks at the adapter's class, while the
 * hash looks at its type id.
 */
#include "store/record_adapter.h"

#include <typeinfo>

namespace ovra::store {

bool operator==(const RecordAdapter& a, const RecordAdapter& b)
{
    return typeid(a) == typeid(b);
}

std::size_t qHash(const RecordAdapter& adapter, std::size_t seed) noexcept
{
    // The seed is XORed in, so Qt hash containers can vary the result per seed.
    return static_cast<std::size_t>(adapter.typeId()) ^ seed;
}

} // namespace ovra::store
