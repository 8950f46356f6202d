#pragma once

// Helpers for tests that use real sockets on loopback inside a test namespace.

#include "../../unit/discovery/discovery_fixture.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>

namespace ovra::test {

// A blocking TCP client, so the test can act as a peer without the main event loop.
class RawClient {
public:
    explicit RawClient(const QString& ip, quint16 port = 9093)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        ::inet_pton(AF_INET, ip.toLatin1().constData(), &where.sin_addr);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RawClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return m_fd >= 0; }

    // False once the peer has closed or reset the connection.
    bool send(const QByteArray& bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent),
                                     MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    // Reads until `size` bytes have come, the peer closes, or the time-out passes.
    QByteArray read(qsizetype size, std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        QByteArray data;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (data.size() < size && std::chrono::steady_clock::now() < deadline) {
            if (!waitReadable(deadline))
                break;
            char buffer[4096];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            data.append(buffer, n);
        }
        return data;
    }

    // True when the peer closes (end of stream or reset) within the time-out; data that
    // arrives first is skipped.
    bool closedByPeer(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!waitReadable(deadline))
                return false;
            char buffer[4096];
            if (::recv(m_fd, buffer, sizeof buffer, 0) <= 0)
                return true;
        }
        return false;
    }

private:
    bool waitReadable(std::chrono::steady_clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, int(std::max<qint64>(left.count(), 0))) > 0;
    }

    int m_fd = -1;
};

// The ovra executable under test, run to completion without blocking the event loop.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline CliRun runOvra(const QStringList& arguments,
                      std::chrono::milliseconds timeout = std::chrono::seconds(60))
{
    QProcess process;
    process.start(qEnvironmentVariable("OVRA_BINARY"), arguments);
    CliRun run;
    if (!process.waitForStarted(10000))
        return run;
    waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeout);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Resident memory of this process, in KiB (0 when unknown).
inline qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace ovra::test
