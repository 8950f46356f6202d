#pragma once

#include "core/file_transfer/send_flow.h"
#include "models/ovra_device.h"
#include "models/ovra_file.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

#include <chrono>
#include <functional>

namespace ovra {
class ShareIntentProvider;
namespace settings {
class Settings;
}
} // namespace ovra

namespace ovra::ui {

// The send button of one device on the share screen: sends the shared files (or the shared
// text) to that device and turns the outcome into a toast. A send always ends idle.
class ShareTileModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ShareModel.createTile")
    Q_PROPERTY(QVariantMap device READ deviceMap WRITE setDeviceMap NOTIFY deviceChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(qint64 estimatedMs READ estimatedMs NOTIFY estimatedMsChanged)

public:
    // A share sheet's user waits for the answer: a peer that does not answer within this is
    // reported as unreachable (and stays listed for another try).
    static constexpr std::chrono::milliseconds kPingTimeout{1000};

    static inline const QString kSentText = QStringLiteral("Sent!");
    static inline const QString kSendFailedText = QStringLiteral("Failed to send.");
    static inline const QString kConnectFailedText = QStringLiteral("Failed to connect.");

    struct Hooks {
        // Probes the peer's message channel; `done` gets whether it answered in time.
        std::function<void(const QString& ip, std::chrono::milliseconds timeout,
                           std::function<void(bool)> done)>
            ping;
        // Hands a text message to the message channel; false when it cannot be handed over.
        std::function<bool(const QString& ip, const QString& message)> sendText;
        // Starts one send flow whose events reach the tile's on* slots; false when none can run.
        std::function<bool(const QList<OvraFile>& files, const QString& ip, ShareTileModel* tile)> flows;
    };

    ShareTileModel(ShareIntentProvider& shared, const settings::Settings& settings, Hooks hooks,
                   QObject* parent = nullptr);

    // What a finished flow tells the user on this screen.
    static QString outcomeText(SendOutcome outcome);

    OvraDevice device() const { return m_device; }
    void setDevice(const OvraDevice& device);
    bool busy() const { return m_busy; }
    qint64 estimatedMs() const { return m_estimatedMs; }

    Q_INVOKABLE void send();

    void onEstimated(qint64 durationMs);
    void onFinished(ovra::SendOutcome outcome);

signals:
    void deviceChanged();
    void busyChanged();
    void estimatedMsChanged();
    // kind: 2 error, 3 success.
    void toast(const QString& text, int kind);

private:
    void onReachable();
    void sendFiles();
    void sendSharedText(const QString& text);
    QVariantMap deviceMap() const;
    void setDeviceMap(const QVariantMap& map);
    void setBusy(bool busy);
    void setEstimatedMs(qint64 ms);

    ShareIntentProvider& m_shared;
    const settings::Settings& m_settings;
    Hooks m_hooks;
    OvraDevice m_device;
    bool m_busy = false;
    bool m_probing = false;
    qint64 m_estimatedMs = 0;
};

} // namespace ovra::ui
