/*
 * Hands out boxes of one data directory after checking the box name and creating the directory.
 * All boxes share one adapter registry, so an adapter registered later is seen by boxes already
 * open. openBox builds a new Box, and so a new connection, on every call.
 */
#include "store/key_value_store.h"

#include "store/adapter_registry.h"
#include "store/store_error.h"

#include <QDir>

namespace ovra::store {

namespace {

// The limit is counted in UTF-16 code units, which for the accepted ASCII characters equals the
// number of characters.
constexpr qsizetype kMaxBoxNameLength = 64;

} // namespace

KeyValueStore::KeyValueStore(QString directory)
    : m_directory(std::move(directory)), m_adapters(std::make_shared<AdapterRegistry>())
{
}

KeyValueStore::~KeyValueStore() = default;

void KeyValueStore::registerAdapter(std::shared_ptr<RecordAdapter> adapter)
{
    m_adapters->add(std::move(adapter));
}

bool KeyValueStore::isValidBoxName(const QString& name)
{
    // Empty and overlong names are refused before the character scan, so "" and a name of 65
    // characters both return false.
    if (name.isEmpty() || name.size() > kMaxBoxNameLength)
        return false;
    for (QChar c : name) {
        // The comparison is on raw code units, so a non-ASCII letter such as 'é' fails even though
        // it is a letter.
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                        || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

std::shared_ptr<Box> KeyValueStore::openBox(const QString& name)
{
    if (!isValidBoxName(name)) {
        throw StoreError(
            QStringLiteral("Invalid box name \"%1\": use letters, digits and underscores.").arg(name));
    }
    // mkpath also succeeds when the directory already exists, so only a directory that cannot be
    // created throws.
    if (!QDir().mkpath(m_directory))
        throw StoreError(QStringLiteral("Cannot create the data directory \"%1\".").arg(m_directory));
    // For the name "userData" in the directory "data", the file is "data/userData.sqlite".
    return std::make_shared<Box>(name, QDir(m_directory).filePath(name + QStringLiteral(".sqlite")),
                                 m_adapters);
}

} // namespace ovra::store
