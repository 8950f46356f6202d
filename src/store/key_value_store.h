#pragma once

#include "store/box.h"
#include "store/record_adapter.h"

#include <QString>

#include <memory>

namespace ovra::store {

class AdapterRegistry;

// The named boxes of one data directory, each the SQLite file "<directory>/<name>.sqlite",
// and the record adapters their values may use.
class KeyValueStore {
public:
    explicit KeyValueStore(QString directory);
    ~KeyValueStore();

    const QString& directory() const { return m_directory; }

    // Throws StoreError for a type id already registered or one in the built-in marker range.
    // Boxes already open see the adapter too.
    void registerAdapter(std::shared_ptr<RecordAdapter> adapter);

    // Opens (creating when needed) the box and its directory. Every call opens its own
    // connection. Throws StoreError for an invalid name or a database that cannot be opened.
    std::shared_ptr<Box> openBox(const QString& name);

    // Letters, digits and underscores, 1 to 64 of them: the name becomes a file name.
    static bool isValidBoxName(const QString& name);

private:
    QString m_directory;
    std::shared_ptr<AdapterRegistry> m_adapters;
};

} // namespace ovra::store
