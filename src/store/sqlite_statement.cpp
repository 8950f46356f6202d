/*
 * Wraps one prepared SQLite statement on a connection it does not own, turning every SQLite
 * failure into a StoreError that carries the connection's error message. A caller binds
 * parameters, calls step until it returns false, reads columns while a row is current, and then
 * calls reset so the same statement can be used again.
 */
#include "store/sqlite_statement.h"

#include "store/store_error.h"

#include <sqlite3.h>

namespace ovra::store {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : m_db(db)
{
    // The -1 length reads the SQL up to its terminating NUL; the persistent flag tells SQLite the
    // statement will be kept and reused many times.
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr)
        != SQLITE_OK) {
        fail("prepare");
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::fail(const char* what) const
{
    throw StoreError(QStringLiteral("SQLite %1 failed: %2")
                         .arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(m_db))));
}

void SqliteStatement::bindText(int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is required because utf8 is destroyed
    // when this function returns.
    if (sqlite3_bind_text64(m_statement, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8)
        != SQLITE_OK) {
        fail("bind");
    }
}

void SqliteStatement::bindBlob(int index, const QByteArray& bytes)
{
    // A null pointer would bind SQL NULL; an empty value still needs a (zero-length) blob.
    static const char empty = 0;
    const char* data = bytes.isEmpty() ? &empty : bytes.constData();
    if (sqlite3_bind_blob64(m_statement, index, data, bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK)
        fail("bind");
}

bool SqliteStatement::step()
{
    // A row gives true and completion gives false, so a caller loops while step is true; busy,
    // locked and all other codes throw.
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        return false;
    default:
        fail("step");
    }
}

QString SqliteStatement::columnText(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    // The byte count is read after the text pointer so that it describes the UTF-8 form just
    // fetched; embedded NULs are kept.
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
}

QByteArray SqliteStatement::columnBlob(int column) const
{
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    // SQLite returns a null pointer for a zero-length blob, and this still yields an empty
    // QByteArray of size zero.
    return QByteArray(data, sqlite3_column_bytes(m_statement, column));
}

void SqliteStatement::reset() noexcept
{
    // Resetting alone keeps the earlier bindings; clearing them as well means a parameter left
    // unbound by the next use reads as NULL rather than as an old value.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

} // namespace ovra::store
