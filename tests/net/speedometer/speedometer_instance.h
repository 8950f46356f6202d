#pragma once

#include "core/context/app_context.h"
#include "app/assets.h"
#include "app/deployment_config.h"
#include "core/encryption/my_http_overrides.h"
#include "core/encryption/tls_identity.h"
#include "core/speedometer/speedometer.h"
#include "platform/simulated/simulated_platform.h"
#include "test_support.h"

#include <QFile>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace ovra::test {

// One in-process instance: its own data folder, a pinned local address and a Speedometer with
// the shipped TLS identity (or the one found in `assets`).
struct SpeedInstance {
    explicit SpeedInstance(const QString& address, speedometer::SpeedometerLimits limits = {},
                           const QString& assets = app::assetsDirectory())
    {
        RunOptions options;
        options.address = address;
        context = AppContext::open(options, std::make_unique<SimulatedPlatform>(PlatformKind::Linux, dir.path()));
        speedometer = std::make_unique<speedometer::Speedometer>(*context, identity(assets), limits);
        QObject::connect(speedometer.get(), &speedometer::Speedometer::serverListening, speedometer.get(),
                         [this](const QString& boundAddress, quint16 port) {
                             listening.append(boundAddress + ':' + QString::number(port));
                         });
    }

    encryption::TlsIdentity identity(const QString& assets) const
    {
        AppContext* log = context.get();
        return encryption::TlsIdentity(dir.path(), assets, app::DeploymentConfig::loadFromAssets().tls,
                                       [log](const logger::LogEntry& entry) { log->log().writeToLog(entry); });
    }

    // Starts a server; hostsDone counts the host() tasks that have completed.
    void host()
    {
        QCoro::connect(speedometer->host(), speedometer.get(), [this] { ++hostsDone; });
    }

    // Sends a probe; the answer lands in the returned slot when it arrives.
    std::shared_ptr<std::optional<QByteArray>> probe(const QString& ip)
    {
        auto answer = std::make_shared<std::optional<QByteArray>>();
        QCoro::connect(speedometer->sendPayload(ip), speedometer.get(),
                       [answer](const QByteArray& body) { *answer = body; });
        return answer;
    }

    // Sends a probe and waits for its answer ("<no answer>" when none came in time).
    QByteArray probeAndWait(const QString& ip, std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        const auto answer = probe(ip);
        if (!waitUntil([&] { return answer->has_value(); }, timeout))
            return "<no answer>";
        return **answer;
    }

    // How many error-log entries of this source were written.
    int logEntries(const QString& source) const
    {
        QFile file(context->log().logPath());
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return int(QString::fromUtf8(file.readAll()).count("]: " + source + ": "));
    }

    QString logText() const
    {
        QFile file(context->log().logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TempDataDir dir;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<speedometer::Speedometer> speedometer;
    QStringList listening;
    int hostsDone = 0;
};

// The process-wide client policy pins the shipped certificate, as start-up does.
inline void installShippedClientPolicy()
{
    TempDataDir scratch;
    const encryption::TlsIdentity identity(scratch.path(), app::assetsDirectory(),
                                           app::DeploymentConfig::loadFromAssets().tls,
                                           [](const logger::LogEntry&) {});
    encryption::MyHttpOverrides::install(std::make_shared<const encryption::MyHttpOverrides>(
        encryption::MyHttpOverrides::fromCertificate(identity.initCertificate())));
}

} // namespace ovra::test
