/*
 * Implements the file primitives of the telemetry files on top of QFile and QSaveFile. Each
 * failing step throws a LogError of kind Io through fail(), naming the action, the path and Qt's
 * error text. Reads tell a missing file (nullopt) apart from an unreadable one (throw). The
 * writers create the parent folder first, and whole-document writes go through QSaveFile, so the
 * old content stays in place until commit.
 */
#include "telemetry_io.h"

#include "log_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ovra::logger::telemetry_io {

namespace {

// Builds messages such as "Cannot open <path>: <reason>".
[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason)
{
    throw LogError(QStringLiteral("%1 %2: %3").arg(what, path, reason).toStdString(), LogErrorKind::Io);
}

} // namespace

std::optional<QByteArray> readIfExists(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot open"), path, file.errorString());
    QByteArray content = file.readAll();
    // readAll returns whatever it got even after an error, so the device's error state is checked
    // to keep a truncated read from passing as the whole file.
    if (file.error() != QFileDevice::NoError)
        fail(QStringLiteral("Cannot read"), path, file.errorString());
    return content;
}

void ensureParentFolder(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath gives no error text, so the folder's path is reported as the reason.
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("Cannot create folder for"), path, folder);
}

void ensureFile(const QString& path)
{
    // An existing path returns without being opened, so its content is never touched.
    if (QFileInfo::exists(path))
        return;
    ensureParentFolder(path);
    QFile file(path);
    // Append never truncates, so a file created meanwhile keeps its content.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        fail(QStringLiteral("Cannot create"), path, file.errorString());
}

void remove(const QString& path)
{
    QFile file(path);
    // remove() also fails for a file that is already gone; only a file still present afterwards
    // counts as a failure.
    if (!file.remove() && file.exists())
        fail(QStringLiteral("Cannot remove"), path, file.errorString());
}

void replaceContent(const QString& path, const QByteArray& content)
{
    ensureParentFolder(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("Cannot open"), path, file.errorString());
    if (file.write(content) != content.size()) {
        const QString reason = file.errorString();
        // The reason is read first; cancelWriting then discards the temporary file, so the target
        // keeps its old content.
        file.cancelWriting();
        fail(QStringLiteral("Cannot write"), path, reason);
    }
    // commit puts the temporary file in place of the target; a failure here leaves the old
    // document.
    if (!file.commit())
        fail(QStringLiteral("Cannot replace"), path, file.errorString());
}

void append(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        fail(QStringLiteral("Cannot open"), path, file.errorString());
    if (file.write(bytes) != bytes.size())
        fail(QStringLiteral("Cannot write"), path, file.errorString());
    // Closing flushes; a failed flush (disk full) must reach the caller too.
    if (!file.flush())
        fail(QStringLiteral("Cannot write"), path, file.errorString());
}

bool createExclusive(const QString& path, const QByteArray& content)
{
    ensureParentFolder(path);
    QFile file(path);
    // NewOnly refuses a file that already exists, so the content is written only by the call that
    // actually created the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // A file that exists is the expected case of losing the creation and returns false; any
        // other open failure throws.
        if (QFileInfo::exists(path))
            return false;
        fail(QStringLiteral("Cannot create"), path, file.errorString());
    }
    if (file.write(content) != content.size() || !file.flush()) {
        // A half-written header would stay at the top of the log for good; start over next time.
        const QString reason = file.errorString();
        file.close();
        file.remove();
        fail(QStringLiteral("Cannot write"), path, reason);
    }
    return true;
}

} // namespace ovra::logger::telemetry_io
