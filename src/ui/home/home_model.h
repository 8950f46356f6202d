#pragma once

#include "core/global_state/broadcast_channel.h"
#include "ui/home/device_list_model.h"
#include "ui/home/device_tile_model.h"
#include "ui/home/discovery_model.h"
#include "platform/platform_kind.h"

#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <optional>

namespace ovra {
class AppContext;
struct Providers;
} // namespace ovra

namespace ovra::ui {

// What the home screen shows and does: the identity and its QR payload, the devices, the
// attached files, the file being received with its progress, where received files go, and the
// restart of the network services. Settings are read once, when the screen is made.
class HomeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by Gui.createHome")
    Q_PROPERTY(QString deviceName READ deviceName CONSTANT)
    Q_PROPERTY(bool translucentWindow READ translucentWindow CONSTANT)
    Q_PROPERTY(bool receiveProgressShown READ receiveProgressShown CONSTANT)
    Q_PROPERTY(QString qrPayload READ qrPayload NOTIFY qrChanged)
    Q_PROPERTY(bool addressFailed READ addressFailed NOTIFY qrChanged)
    Q_PROPERTY(QString addressFailureText READ addressFailureText CONSTANT)
    Q_PROPERTY(QString storageNote READ storageNote CONSTANT)
    Q_PROPERTY(QVariantList devices READ devices NOTIFY devicesChanged)
    Q_PROPERTY(int deviceCount READ deviceCount NOTIFY devicesChanged)
    // The tiles' rows, kept in step with the devices one row at a time.
    Q_PROPERTY(ovra::ui::DeviceListModel* deviceModel READ deviceModel CONSTANT)
    Q_PROPERTY(int fileCount READ fileCount NOTIFY filesChanged)
    Q_PROPERTY(bool receiving READ receiving NOTIFY receivingChanged)
    Q_PROPERTY(QString receivingFile READ receivingFile NOTIFY receivingChanged)
    Q_PROPERTY(double receiveProgress READ receiveProgress NOTIFY receiveProgressChanged)
    Q_PROPERTY(QString tooManyFilesText READ tooManyFilesText CONSTANT)

public:
    static inline const QString kTooManyFilesText = QStringLiteral("You can only drop upto 4 files!");

    struct Hooks {
        std::function<void()> rebirth;  // restarts the network services
        DiscoveryModel::SweepStarter sweep; // starts one discovery sweep
        DeviceTileModel::FlowStarter flows;
        FilePicker* picker = nullptr; // the platform's own picker, where it has one
    };

    HomeModel(AppContext& context, Providers& providers, Hooks hooks, QObject* parent = nullptr);

    QString deviceName() const { return m_deviceName; }
    bool translucentWindow() const { return m_translucent; }
    bool receiveProgressShown() const { return m_receiveProgressShown; }
    QString qrPayload() const { return m_qrPayload; }
    bool addressFailed() const { return m_addressFailed; }
    QString addressFailureText() const;
    QString storageNote() const { return m_storageNote; }
    QVariantList devices() const;
    int deviceCount() const;
    DeviceListModel* deviceModel() { return &m_deviceModel; }
    int fileCount() const;
    bool receiving() const;
    QString receivingFile() const;
    double receiveProgress() const { return m_receiveProgress; }
    QString tooManyFilesText() const { return kTooManyFilesText; }

    // Reads the identity and asks for the address again.
    Q_INVOKABLE void refreshQr();
    Q_INVOKABLE void rebirth();
    // A drop from the desktop: false when it was refused (it would make more than four files).
    Q_INVOKABLE bool dropFiles(const QList<QUrl>& urls);
    Q_INVOKABLE void clearFiles();
    Q_INVOKABLE ovra::ui::DeviceTileModel* createTile(QObject* owner);
    Q_INVOKABLE ovra::ui::DiscoveryModel* createDiscovery(QObject* owner);

    static QString storageNoteFor(PlatformKind kind, const std::optional<QString>& directory);

signals:
    void qrChanged();
    void devicesChanged();
    void filesChanged();
    void receivingChanged();
    void receiveProgressChanged();

private:
    void setReceiveProgress(double fraction);

    AppContext& m_context;
    Providers& m_providers;
    Hooks m_hooks;
    QString m_deviceName;
    bool m_translucent;
    bool m_receiveProgressShown;
    QString m_qrPayload;
    bool m_addressFailed = false;
    QString m_storageNote;
    DeviceListModel m_deviceModel;
    QString m_lastReceiving;
    double m_receiveProgress = 0;
    BroadcastChannel<double>::Subscription m_progress;
};

} // namespace ovra::ui
