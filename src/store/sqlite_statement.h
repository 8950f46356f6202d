#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace ovra::store {

// One prepared statement, kept for the life of its box. Parameters are always bound, never
// spliced into the SQL text.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bindText(int index, const QString& text);
    void bindBlob(int index, const QByteArray& bytes);
    // True while a row is available; false when done. Throws StoreError on failure.
    bool step();
    QString columnText(int column) const;
    QByteArray columnBlob(int column) const;

    // Resets and clears the bindings when it leaves scope. An unreset statement would keep its
    // read transaction, and with it a stale snapshot of the database.
    class Use {
    public:
        explicit Use(SqliteStatement& statement) : m_statement(statement) {}
        ~Use() { m_statement.reset(); }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        SqliteStatement& m_statement;
    };

private:
    void reset() noexcept;
    [[noreturn]] void fail(const char* what) const;

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace ovra::store
