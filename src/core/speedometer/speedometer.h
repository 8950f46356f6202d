#pragma once

#include "core/encryption/tls_identity.h"
#include "core/speedometer/speedometer_limits.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace ovra {
class AppContext;
}

namespace ovra::speedometer {

class SpeedometerWorker;

// Both ends of the link-speed measurement. Every instance hosts an HTTPS measurement server on
// port 9092 of its local address (each on its own worker thread); a sender uploads a
// 5,000,000-byte probe to a peer's server and gets back how long its body took to arrive.
// Lives on the main thread; failures go to the error log, never to the caller.
class Speedometer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kPort = 9092;
    static inline const QString kHostLogSource = QStringLiteral("SPEEDOMETER_HOST");
    static inline const QString kSendLogSource = QStringLiteral("SPEEDOMETER_SEND");

    // The identity gives the TLS material and the pass phrase that opens its key.
    Speedometer(AppContext& context, encryption::TlsIdentity identity, SpeedometerLimits limits = {},
                QObject* parent = nullptr);
    // stop()s every server it started.
    ~Speedometer() override;

    // Starts one more measurement server (an earlier one keeps running beside it: the port is
    // bound shared). Completes when that server has stopped, or at once after a failure, which is
    // logged as SPEEDOMETER_HOST. Need not be awaited.
    QCoro::Task<void> host();

    // Uploads the probe to ip:9092 and returns the peer's answer: the probe's milliseconds as
    // decimal text. Empty on any failure, which is logged as SPEEDOMETER_SEND.
    QCoro::Task<QByteArray> sendPayload(QString ip);

    // Stops every running server and waits for their threads (process shutdown).
    void stop();
    int runningServers() const { return int(m_workers.size()); }

signals:
    // A server has bound its address (after it printed its ready line).
    void serverListening(const QString& address, quint16 port);
    void serverStopped();

private:
    void logError(const QString& source, const QString& message);
    void onWorkerStopped(SpeedometerWorker* worker);

    AppContext& m_context;
    encryption::TlsIdentity m_identity;
    SpeedometerLimits m_limits;
    QList<SpeedometerWorker*> m_workers;
};

} // namespace ovra::speedometer
