/*
 * Keeps the 5,000,000-byte zero-filled probe in the support directory and reads it back whole.
 * ensure() rewrites the file unless it is a regular file of exactly kSize bytes, writing through
 * QSaveFile in 256 KiB blocks. read() calls ensure() first, so every read either yields exactly
 * kSize bytes or fails with a message.
 */
#include "core/speedometer/probe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ovra::speedometer {

namespace {

constexpr qint64 kWriteBlock = 256 * 1024;

// Callers may pass a null error pointer, in which case the message is dropped.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

ProbeFile::ProbeFile(QString supportDirectory) : m_supportDirectory(std::move(supportDirectory)) {}

QString ProbeFile::path() const
{
    return m_supportDirectory + QLatin1Char('/') + kFileName;
}

bool ProbeFile::ensure(QString* error) const
{
    const QFileInfo info(path());
    // Size is the only check: the contents are not read, so a correctly sized file with nonzero
    // bytes is kept.
    if (info.isFile() && info.size() == kSize)
        return true;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_supportDirectory)) {
        setError(error, QStringLiteral("cannot create the folder %1").arg(m_supportDirectory));
        return false;
    }
    // Written aside and renamed into place, so no reader ever sees a short probe.
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(path(), file.errorString()));
        return false;
    }
    const QByteArray zeros(kWriteBlock, '\0');
    for (qint64 written = 0; written < kSize;) {
        // The last block is shorter: 5,000,000 = 19 × 262,144 + 19,264.
        const qint64 n = qMin(kWriteBlock, kSize - written);
        if (file.write(zeros.constData(), n) != n) {
            setError(error, QStringLiteral("cannot write %1: %2").arg(path(), file.errorString()));
            return false;  // QSaveFile drops the partial copy
        }
        written += n;
    }
    // Only commit() replaces the file at path(); until then any earlier file stays as it was.
    if (!file.commit()) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(path(), file.errorString()));
        return false;
    }
    return true;
}

std::optional<QByteArray> ProbeFile::read(QString* error) const
{
    if (!ensure(error))
        return std::nullopt;
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot read %1: %2").arg(path(), file.errorString()));
        return std::nullopt;
    }
    QByteArray bytes = file.read(kSize);
    // A short read, for example from a file truncated between ensure() and here, fails rather than
    // returning a short probe.
    if (bytes.size() != kSize) {
        setError(error, QStringLiteral("cannot read %1: got %2 of %3 bytes")
                            .arg(path())
                            .arg(bytes.size())
                            .arg(kSize));
        return std::nullopt;
    }
    return bytes;
}

} // namespace ovra::speedometer
