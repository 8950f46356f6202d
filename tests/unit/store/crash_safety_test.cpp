#include <gtest/gtest.h>

#include "models/broadcast_device.h"
#include "models/broadcast_group.h"
#include "store/key_value_store.h"
#include "models/register_record_adapters.h"
#include "test_support.h"

#include <QSet>

#include <sqlite3.h>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ovra::store;
using ovra::models::BroadcastDevice;
using ovra::models::BroadcastGroup;

namespace {

// Enough puts that the child is still writing when the parent kills it.
constexpr int kMaxPutsPerChild = 100000;
constexpr int kReportTimeoutMs = 30000;

QString entryKey(int i)
{
    return QStringLiteral("entry_%1").arg(i);
}

// Values of every kind and of varying size, so kills land in small and multi-page writes.
Value entryValue(int i)
{
    const QString filler = QString::fromUtf8("ü木").repeated((i * 37) % 3000);
    switch (i % 4) {
    case 0:
        return Value::fromText(QString::number(i) + filler);
    case 1:
        return Value::fromStringList({QString::number(i), filler});
    case 2:
        return Value::fromRecord(std::make_shared<BroadcastGroup>(
            QString::number(i), QList{BroadcastDevice(filler, "10.0.0.1", QString::number(i))}));
    default:
        return Value::fromTextMap({{QString::number(i), filler}});
    }
}

// The child: puts entries as fast as it can and reports each index once both of its puts
// returned. Only async-signal-safe exits; no test framework in here.
[[noreturn]] void runBurst(const QString& directory, int first, int reportFd)
{
    try {
        KeyValueStore store(directory);
        registerRecordAdapters(store);
        auto box = store.openBox("userData");
        for (int i = first; i < first + kMaxPutsPerChild; ++i) {
            if (!box->put(entryKey(i), entryValue(i)) || !box->put("latest", Value::fromInteger(i)))
                _exit(2);
            if (write(reportFd, &i, sizeof i) != sizeof i)
                _exit(3);
        }
    } catch (...) {
        _exit(2);
    }
    _exit(0);
}

// Reads whole reports until `wanted` arrived (then returns true) or the pipe closed.
bool readReports(int fd, QList<int>& reports, qsizetype wanted)
{
    while (wanted < 0 || reports.size() < wanted) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kReportTimeoutMs) <= 0)
            return false;
        int index;
        const ssize_t n = read(fd, &index, sizeof index);
        if (n == 0)
            return wanted < 0;
        if (n != sizeof index)
            return false;
        reports.append(index);
    }
    return true;
}

QString integrityCheck(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    QString result = sqlite3_step(statement) == SQLITE_ROW
                         ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)))
                         : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

} // namespace

// A put that returned must survive the writer being killed, and the box must still open.
TEST(CrashSafety, SigkillDuringABurstOfPutsKeepsEveryReturnedPut)
{
    ovra::test::TempDataDir dir;
    // Kill after different numbers of reports so the kill lands at different moments.
    const int killAfter[] = {1, 17, 60, 150, 333};
    QList<int> allReported;

    for (int round = 0; round < int(std::size(killAfter)); ++round) {
        const int first = round * kMaxPutsPerChild;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // No box is open in this process across the fork: SQLite connections must not be shared.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runBurst(dir.path(), first, fds[1]);
        }
        close(fds[1]);

        QList<int> reported;
        const bool gotEnough = readReports(fds[0], reported, killAfter[round]);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Reports written before the kill are still in the pipe and count too.
        readReports(fds[0], reported, -1);
        close(fds[0]);
        ASSERT_TRUE(gotEnough) << "the child stopped reporting, exit status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;

        allReported += reported;
        KeyValueStore store(dir.path());
        registerRecordAdapters(store);
        auto box = store.openBox("userData");
        for (int i : allReported) {
            const std::optional<Value> value = box->get(entryKey(i)).value;
            ASSERT_TRUE(value.has_value()) << "lost put " << i << " in round " << round;
            EXPECT_TRUE(*value == entryValue(i)) << "damaged put " << i;
        }
        // The last reported index or a later, unreported one whose puts also committed.
        EXPECT_GE(box->get("latest").value->integer(), reported.last());
        EXPECT_EQ(integrityCheck(box->filePath()), "ok");
    }
}
