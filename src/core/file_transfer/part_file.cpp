#include "core/file_transfer/part_file.h"

#include "services/random_names.h"

#include <QDir>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ovra::part_file {

bool isPartFileName(const QString& name)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\.ovrapart-[A-Za-z0-9]{%1}$").arg(kRandomLength));
    return shape.match(name).hasMatch();
}

std::unique_ptr<QFile> create(const QString& folder, QString* error)
{
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        auto file = std::make_unique<QFile>(folder + QLatin1Char('/') + QLatin1String(kPrefix)
                                            + getRandomString(kRandomLength));
        // NewOnly is O_EXCL: an existing file of that name is never opened, let alone truncated.
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            // Held until the file is closed; the sweep skips locked files.
            ::flock(file->handle(), LOCK_EX | LOCK_NB);
            return file;
        }
        if (file->error() != QFileDevice::OpenError || QFile::exists(file->fileName()) == false) {
            *error = file->errorString();
            return nullptr;
        }
    }
    *error = QStringLiteral("No unused temporary name in %1.").arg(folder);
    return nullptr;
}

int removeStale(const QString& folder)
{
    int removed = 0;
    const QStringList names =
        QDir(folder).entryList({QStringLiteral(".ovrapart-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!isPartFileName(name))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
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
