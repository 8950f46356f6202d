#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <optional>

namespace ovra::test {

// Processes events until the predicate holds or the time-out passes; returns the predicate.
bool waitUntil(const std::function<bool()>& predicate,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Processes pending events (queued deliveries) without waiting for anything in particular.
void drainEvents();

// What `sample` gives on the main loop's next turn (std::nullopt if that turn never comes within
// the time-out): shows that the loop keeps running while work goes on elsewhere.
std::optional<int> sampleOnNextLoopTurn(const std::function<int()>& sample,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Replaces the stored bytes of one key of a box's database behind the store's back, as a
// damaged disk or a foreign writer would; true when done.
bool damageStoredValue(const QString& databasePath, const QString& key, const QByteArray& bytes);

// A fresh data directory per test; nothing touches the user's home.
class TempDataDir {
public:
    TempDataDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.filePath(relative); }
    // Writes `size` bytes of filler to `relative` and returns its path.
    QString fileOfSize(const QString& relative, qint64 size) const;

private:
    QTemporaryDir m_dir;
};

} // namespace ovra::test
