#pragma once

#include "platform/platform.h"
#include "store/settings.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace ovra {

class AppStateProvider;

// The set-up and connectivity gate: onboarding until set-up is complete, then the page that
// fits the connection. The set-up flag is read once, when the gate is made; the end of
// onboarding replaces the gate instead of passing through it.
class AppWrapperState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by Gui.createGate")
    Q_PROPERTY(bool setupComplete READ setupComplete CONSTANT)
    Q_PROPERTY(QString networkState READ networkStateText NOTIFY pageChanged)
    Q_PROPERTY(Page page READ page NOTIFY pageChanged)
    Q_PROPERTY(int builds READ builds NOTIFY rebuilt)

public:
    enum class NetworkState { connected, ap, none };
    enum Page { SetupPage, NetworkPage, MobileDataPage, NoConnectionPage };
    Q_ENUM(Page)

    // Reads "SETUP_COMPLETE", asks for the connectivity once and follows its changes.
    AppWrapperState(Platform& platform, const settings::Settings& settings,
                    QObject* parent = nullptr);

    // Wi-Fi and Ethernet are `connected`, mobile data is `ap`, anything else `none`.
    static NetworkState updater(ConnectivityKind kind);
    // "_NetworkStates.connected" and so on.
    static QString text(NetworkState state);

    bool setupComplete() const { return m_setupComplete; }
    NetworkState networkState() const { return m_networkState; }
    QString networkStateText() const { return text(m_networkState); }
    Page page() const;
    // How often the gate was built; the shell's app state and every connectivity change
    // rebuild it.
    int builds() const { return m_builds; }

    // Rebuilds whenever `provider` notifies.
    Q_INVOKABLE void watch(QObject* provider);

signals:
    void pageChanged();
    void rebuilt();

private:
    void apply(ConnectivityKind kind);
    void rebuild();

    bool m_setupComplete;
    NetworkState m_networkState = NetworkState::connected;
    int m_builds = 1;
    QPointer<AppStateProvider> m_watched;
};

} // namespace ovra
