/*
 * Helpers that drive the Qt event loop from synchronous test code, plus a direct writer into a
 * store's SQLite file and a temporary data folder. waitUntil is the base: sampleOnNextLoopTurn
 * waits on it for a zero-delay timer to fire, while drainEvents spins the loop a fixed number of
 * times.
 */
#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

namespace ovra::test {

bool waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    while (!predicate()) {
        // After the time-out the predicate gets one last check, so a condition that became true
        // during the final slice still counts.
        if (timer.elapsed() > timeout.count())
            return predicate();
        // Events are handled for up to 20 ms per pass, then a 1 ms sleep keeps the wait from
        // spinning hot while work runs on other threads.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

std::optional<int> sampleOnNextLoopTurn(const std::function<int()>& sample,
                                        std::chrono::milliseconds timeout)
{
    std::optional<int> value;
    // A zero-delay timer fires only when the loop next turns, so getting a value shows the loop
    // was free to run.
    QTimer::singleShot(0, [&] { value = sample(); });
    waitUntil([&] { return value.has_value(); }, timeout);
    return value;
}

bool damageStoredValue(const QString& databasePath, const QString& key, const QByteArray& bytes)
{
    sqlite3* db = nullptr;
    // sqlite3_open can hand back a handle even when it fails, so the handle is closed on this path
    // too.
    if (sqlite3_open(QFile::encodeName(databasePath).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    // INSERT OR REPLACE writes the key whether or not it already exists.
    bool done = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO entries(key, value) VALUES(?1, ?2)", -1,
                                   &statement, nullptr)
        == SQLITE_OK;
    if (done) {
        const QByteArray name = key.toUtf8();
        sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        // A zero-length blob still binds as a blob, not as NULL (the column is NOT NULL).
        sqlite3_bind_blob(statement, 2, bytes.isEmpty() ? "" : bytes.constData(), int(bytes.size()),
                          SQLITE_TRANSIENT);
        done = sqlite3_step(statement) == SQLITE_DONE;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return done;
}

void drainEvents()
{
    // Five passes also run deliveries that were queued by events handled in an earlier pass.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// QTemporaryDir fills in the XXXXXX with a unique suffix and removes the folder when the object is
// destroyed.
TempDataDir::TempDataDir() : m_dir(QDir::tempPath() + "/ovra-test-XXXXXX") {}

QString TempDataDir::fileOfSize(const QString& relative, qint64 size) const
{
    const QString path = file(relative);
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(QByteArray(size, 'x'));
    return path;
}

} // namespace ovra::test
