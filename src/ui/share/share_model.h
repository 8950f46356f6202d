#pragma once

#include "ui/home/discovery_model.h"
#include "ui/share/share_tile_model.h"

#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantList>

#include <functional>

namespace ovra {
class AppContext;
class FilePicker;
struct Providers;
} // namespace ovra

namespace ovra::ui {

// What the share screen shows and does: the files or the text shared into the application,
// more files from the picker, and the devices found by discovery, each with its send button.
// It starts no receiving service.
class ShareModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by Gui.createShare")
    Q_PROPERTY(QVariantList files READ files NOTIFY filesChanged)
    Q_PROPERTY(int fileCount READ fileCount NOTIFY filesChanged)
    Q_PROPERTY(bool textShared READ textShared NOTIFY textChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString title READ title NOTIFY textChanged)
    Q_PROPERTY(QVariantList devices READ devices NOTIFY devicesChanged)
    Q_PROPERTY(int deviceCount READ deviceCount NOTIFY devicesChanged)

public:
    static inline const QString kImportFailedText = QStringLiteral("Import failed");

    struct Hooks {
        std::function<void()> discover; // starts mDNS browsing
        DiscoveryModel::SweepStarter sweep; // starts one discovery sweep
        ShareTileModel::Hooks tiles;
        FilePicker* picker = nullptr; // the platform's own picker, where it has one
    };

    ShareModel(AppContext& context, Providers& providers, Hooks hooks, QObject* parent = nullptr);

    // One shared file as the screen lists it: name, extension, sizeText and failed (its length
    // cannot be read).
    static QVariantMap fileEntry(const OvraFile& file);

    QVariantList files() const;
    int fileCount() const;
    bool textShared() const;
    QString text() const;
    QString title() const;
    QVariantList devices() const;
    int deviceCount() const;

    // Takes what was shared: the files when there are any, else the text.
    Q_INVOKABLE void processIntent(const QStringList& paths, const QString& text, bool hasText);
    // Starts mDNS browsing (the discovery indicator runs the sweeps).
    Q_INVOKABLE void initFunc();
    // The add-files tile: the platform's picker, or pickerWanted for the window's file dialog,
    // whose answer goes to addPicked.
    Q_INVOKABLE void pickFiles();
    Q_INVOKABLE void addPicked(const QList<QUrl>& urls);
    Q_INVOKABLE ovra::ui::ShareTileModel* createTile(QObject* owner);
    Q_INVOKABLE ovra::ui::DiscoveryModel* createDiscovery(QObject* owner);

signals:
    void filesChanged();
    void textChanged();
    void devicesChanged();
    void pickerWanted();

private:
    void addPaths(const QStringList& paths);

    AppContext& m_context;
    Providers& m_providers;
    Hooks m_hooks;
    bool m_browsing = false;
};

} // namespace ovra::ui
