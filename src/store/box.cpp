/*
 * Stores encoded values by text key in one SQLite file, in a single table created on first open.
 * The constructor opens and configures the connection, checks the format version and prepares four
 * statements that later calls reuse. get, put, contains and keys never throw and turn failures
 * into results. Values pass through BinaryWriter and BinaryReader with the shared adapter
 * registry, so a record type must be registered before it is stored or read.
 */
#include "store/box.h"

#include "store/adapter_registry.h"
#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/sqlite_statement.h"
#include "store/store_error.h"

#include <sqlite3.h>

namespace ovra::store {

namespace {

// Raise this when the table layout or the value encoding changes incompatibly.
constexpr int kFormatVersion = 1;

} // namespace

Box::Box(QString name, const QString& filePath, std::shared_ptr<const AdapterRegistry> adapters)
    : m_name(std::move(name)), m_filePath(filePath), m_adapters(std::move(adapters))
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // On failure SQLite may still return a handle carrying the error message, which fail reads; a
    // null handle means none could be allocated.
    const int rc = sqlite3_open_v2(filePath.toUtf8().constData(), &m_db, flags, nullptr);
    try {
        if (rc != SQLITE_OK)
            fail(QStringLiteral("open"));
        // sqlite3_busy_timeout takes milliseconds: a locked file is retried for that long before a
        // call fails as busy.
        sqlite3_busy_timeout(m_db, static_cast<int>(kBusyTimeout.count()));
        // Refuse writes to the schema that only a corrupted or hostile file would need.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        execute("PRAGMA journal_mode=WAL");
        // FULL syncs the WAL on every commit: a put that returned survives a power cut too.
        execute("PRAGMA synchronous=FULL");
        setUpSchema();
        m_get = std::make_unique<SqliteStatement>(m_db, "SELECT value FROM entries WHERE key = ?1");
        m_put = std::make_unique<SqliteStatement>(
            m_db, "INSERT INTO entries(key, value) VALUES(?1, ?2) "
                  "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        m_contains = std::make_unique<SqliteStatement>(m_db, "SELECT 1 FROM entries WHERE key = ?1");
        m_keys = std::make_unique<SqliteStatement>(m_db, "SELECT key FROM entries ORDER BY key");
    } catch (...) {
        m_get.reset();
        m_put.reset();
        m_contains.reset();
        m_keys.reset();
        sqlite3_close_v2(m_db);
        throw;
    }
}

Box::~Box()
{
    // Statements first: the connection closes only once they are finalized.
    m_get.reset();
    m_put.reset();
    m_contains.reset();
    m_keys.reset();
    sqlite3_close_v2(m_db);
}

void Box::fail(const QString& what) const
{
    // Always throws; the message names the box, the step and SQLite's last error.
    const QString reason = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
    throw StoreError(QStringLiteral("Box \"%1\": %2 failed: %3").arg(m_name, what, reason));
}

void Box::execute(const char* sql)
{
    // Only fixed statements of this file come here; nothing from outside is ever spliced in.
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QString::fromLatin1(sql));
}

void Box::setUpSchema()
{
    // IMMEDIATE takes the write lock first, so two processes creating the box at once agree.
    execute("BEGIN IMMEDIATE");
    try {
        int version = 0;
        {
            // The inner scope ends this query before the schema statements and COMMIT run.
            SqliteStatement query(m_db, "PRAGMA user_version");
            SqliteStatement::Use use(query);
            if (query.step())
                version = query.columnText(0).toInt();
        }
        // Version 0 is a fresh file: the table and the version stamp are made in one transaction,
        // so a crash leaves neither.
        if (version == 0) {
            execute("CREATE TABLE IF NOT EXISTS entries ("
                    "key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID");
            execute(QByteArray("PRAGMA user_version=" + QByteArray::number(kFormatVersion)).constData());
        } else if (version > kFormatVersion) {
            throw StoreError(QStringLiteral("Box \"%1\" was written by a newer version (format %2).")
                                 .arg(m_name)
                                 .arg(version));
        }
        execute("COMMIT");
    } catch (...) {
        // The ROLLBACK result is ignored so the original error is the one rethrown.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::optional<QByteArray> Box::readEncoded(const QString& key) const
{
    SqliteStatement::Use use(*m_get);
    m_get->bindText(1, key);
    try {
        if (!m_get->step())
            return std::nullopt;
    } catch (const StoreError& error) {
        throw StoreError(QStringLiteral("Box \"%1\": cannot read key \"%2\": %3")
                             .arg(m_name, key, error.message()));
    }
    // Read while use is alive and the statement still sits on the row.
    return m_get->columnBlob(0);
}

StoreRead Box::get(const QString& key) const noexcept
{
    // Failures split by kind: a read that fails is Unavailable, bytes that do not decode are
    // Damaged, and a missing key gives a default StoreRead.
    std::optional<QByteArray> encoded;
    try {
        encoded = readEncoded(key);
    } catch (const std::exception& error) {
        return {std::nullopt, {StoreErrorKind::Unavailable, QString::fromUtf8(error.what())}};
    }
    if (!encoded)
        return {};
    try {
        return {decode(key, *encoded), {}};
    } catch (const std::exception& error) {
        return {std::nullopt, {StoreErrorKind::Damaged, QString::fromUtf8(error.what())}};
    }
}

StoreResult Box::put(const QString& key, const Value& value) noexcept
{
    QByteArray encoded;
    try {
        // Encoding finishes before the file is touched, so a value that cannot be encoded leaves
        // the stored one in place.
        BinaryWriter writer(m_adapters.get());
        writer.writeValue(value);
        encoded = writer.data();
    } catch (const std::exception& error) {
        return {StoreErrorKind::NotEncodable,
                QStringLiteral("Box \"%1\": cannot encode key \"%2\": %3")
                    .arg(m_name, key, QString::fromUtf8(error.what()))};
    }
    try {
        // ON CONFLICT keeps one row per key, so a second put for the same key overwrites the
        // first.
        SqliteStatement::Use use(*m_put);
        m_put->bindText(1, key);
        m_put->bindBlob(2, encoded);
        m_put->step();
    } catch (const std::exception& error) {
        return {StoreErrorKind::Unavailable,
                QStringLiteral("Box \"%1\": cannot write key \"%2\": %3")
                    .arg(m_name, key, QString::fromUtf8(error.what()))};
    }
    return {};
}

Value Box::decode(const QString& key, const QByteArray& encoded) const
{
    try {
        BinaryReader reader(encoded, m_adapters.get());
        Value value = reader.readValue();
        // Trailing bytes count as damage: a 9-byte Integer value followed by 2 stray bytes fails
        // with "2 unexpected bytes after the value."
        if (!reader.atEnd())
            throw StoreError(QStringLiteral("%1 unexpected bytes after the value.").arg(reader.remaining()));
        return value;
    } catch (const StoreError& error) {
        throw StoreError(QStringLiteral("Box \"%1\": cannot decode key \"%2\": %3")
                             .arg(m_name, key, error.message()));
    }
}

bool Box::contains(const QString& key) const noexcept
{
    try {
        SqliteStatement::Use use(*m_contains);
        m_contains->bindText(1, key);
        // Any error reads as false, so a failing file looks like a missing key.
        return m_contains->step();
    } catch (const std::exception&) {
        return false;
    }
}

QStringList Box::keys() const noexcept
{
    try {
        QStringList result;
        SqliteStatement::Use use(*m_keys);
        // ORDER BY gives SQLite's default binary text order; on error the whole list is dropped
        // rather than returned in part.
        while (m_keys->step())
            result.append(m_keys->columnText(0));
        return result;
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace ovra::store
