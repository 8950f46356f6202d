/*
 * Creates, recognizes and sweeps the hidden temporary files that received bodies are written to.
 * create picks a random name under the prefix, opens it exclusively and takes a non-blocking
 * exclusive flock on the descriptor. PartFile owns that descriptor, so closing it releases the
 * lock. removeStale relies on the lock: any part file it can lock has no open writer, and it is
 * deleted.
 */
#include "core/file_transfer/part_file.h"

#include "services/random_names.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ovra::part_file {

bool isPartFileName(const QString& name)
{
    // Built once. It matches only kPrefix followed by exactly kRandomLength ASCII letters or
    // digits, so a user's file that merely starts with the prefix is never swept.
    static const QRegularExpression shape(
        QStringLiteral("^\\.ovrapart-[A-Za-z0-9]{%1}$").arg(kRandomLength));
    return shape.match(name).hasMatch();
}

void PartFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Reset so that a later close, or the destructor, does not close the same number again.
    m_fd = -1;
}

void PartFile::remove() const
{
    if (!m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
}

PartFile create(const QString& folder, QString* error)
{
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(kPrefix) + getRandomString(kRandomLength);
        // O_EXCL: an existing file of that name is never opened, let alone truncated.
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            // Held until the file is closed; the sweep skips locked files.
            ::flock(fd, LOCK_EX | LOCK_NB);
            return PartFile(path, fd);
        }
        // Only EEXIST, a name clash, leads to another attempt; any other open error ends creation
        // at once.
        if (errno != EEXIST) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return {};
        }
    }
    *error = QStringLiteral("No unused temporary name in %1.").arg(folder);
    return {};
}

int removeStale(const QString& folder)
{
    int removed = 0;
    // Hidden is needed because the names start with a dot. The glob only narrows the list;
    // isPartFileName has the final say.
    const QStringList names =
        QDir(folder).entryList({QStringLiteral(".ovrapart-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!isPartFileName(name))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        // O_NOFOLLOW makes the open fail on a symbolic link with a matching name, so such a link
        // is skipped and never removed.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // A receiver still writing it holds the lock; one that was killed released it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && QFile::remove(path))
            ++removed;
        ::close(fd);
    }
    return removed;
}

} // namespace ovra::part_file
