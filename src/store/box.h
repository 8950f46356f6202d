#pragma once

#include "store/store_result.h"
#include "store/value.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

struct sqlite3;

namespace ovra::store {

class AdapterRegistry;
class SqliteStatement;

// One named box: a SQLite database of key → encoded value. Every get reads the database, so
// writes by another connection (another process such as the command line) are seen at once.
// Each put is one transaction: a crash leaves either the old or the new value, never half.
class Box {
public:
    // How long a put (or the schema set-up) waits for another writer before failing.
    static constexpr std::chrono::milliseconds kBusyTimeout{5000};

    // Opens or creates the database file. Throws StoreError when it cannot be opened.
    Box(QString name, const QString& filePath, std::shared_ptr<const AdapterRegistry> adapters);
    ~Box();
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    const QString& name() const { return m_name; }
    const QString& filePath() const { return m_filePath; }

    // Nothing below throws: every failure comes back as a value naming the box and the key.
    // The value (absent when the key was never written), or why it cannot be had: Damaged when
    // the stored bytes do not decode, Unavailable when the database cannot be read.
    StoreRead get(const QString& key) const noexcept;
    // Encoded first, so a value that cannot be stored (NotEncodable) leaves the box untouched;
    // Unavailable when the database cannot be written.
    [[nodiscard]] StoreResult put(const QString& key, const Value& value) noexcept;
    // False also when the database cannot be read.
    bool contains(const QString& key) const noexcept;
    // In ascending order; empty also when the database cannot be read.
    QStringList keys() const noexcept;

private:
    void execute(const char* sql);
    void setUpSchema();
    [[noreturn]] void fail(const QString& what) const;
    // Absent when the key was never written; throws StoreError when the database cannot be read.
    std::optional<QByteArray> readEncoded(const QString& key) const;
    // Throws StoreError when the bytes are not one whole value.
    Value decode(const QString& key, const QByteArray& encoded) const;

    QString m_name;
    QString m_filePath;
    std::shared_ptr<const AdapterRegistry> m_adapters;
    sqlite3* m_db = nullptr;
    // Prepared once; const operations still step them.
    std::unique_ptr<SqliteStatement> m_get;
    std::unique_ptr<SqliteStatement> m_put;
    std::unique_ptr<SqliteStatement> m_contains;
    std::unique_ptr<SqliteStatement> m_keys;
};

} // namespace ovra::store
