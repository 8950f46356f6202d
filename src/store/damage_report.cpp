/*
 * Remembers, for the whole process, which box file and key pairs have had a problem reported, so
 * each is reported only once.
 */
#include "store/damage_report.h"

#include "store/box.h"

#include <QSet>

#include <mutex>

namespace ovra::store {

bool firstReport(const Box& box, const QString& key)
{
    static std::mutex mutex;
    static QSet<QString> reported;
    // The file path rather than the box name identifies the box, so separate Box objects opened on
    // one file share one entry; the newline joins the path and the key into one set item.
    const QString item = box.filePath() + QLatin1Char('\n') + key;
    // The lock spans both the lookup and the insert, so two threads racing on the same item cannot
    // both get true.
    std::lock_guard lock(mutex);
    if (reported.contains(item))
        return false;
    reported.insert(item);
    return true;
}

} // namespace ovra::store
