/*
 * Implements the gate's page choice. The constructor reads the set-up flag once, derives the
 * network state from the current connectivity and follows later connectivity changes. Each change,
 * and each notification from a watched AppStateProvider, goes through rebuild. Rebuild raises the
 * build count and emits both signals, so QML re-reads page and networkState.
 */
#include "wrapper/app_wrapper_state.h"

#include "providers/app_state_provider.h"

namespace ovra {

AppWrapperState::AppWrapperState(Platform& platform, const settings::Settings& settings,
                                 QObject* parent)
    : QObject(parent), m_setupComplete(settings.get(settings::SetupComplete))
{
    // Set before connecting, so the first page already reflects the connectivity at construction
    // rather than the `connected` default.
    m_networkState = updater(platform.connectivity());
    // The connection lives as long as this object: disposing of the gate cancels it.
    connect(&platform, &Platform::connectivityChanged, this, &AppWrapperState::apply);
}

AppWrapperState::NetworkState AppWrapperState::updater(ConnectivityKind kind)
{
    switch (kind) {
    case ConnectivityKind::Wifi:
    case ConnectivityKind::Ethernet:
        return NetworkState::connected;
    case ConnectivityKind::Mobile:
        return NetworkState::ap;
    case ConnectivityKind::Vpn:
    case ConnectivityKind::Bluetooth:
    case ConnectivityKind::Other:
    case ConnectivityKind::None:
        return NetworkState::none;
    }
    // Reached only for a value outside the enum.
    return NetworkState::none;
}

QString AppWrapperState::text(NetworkState state)
{
    switch (state) {
    case NetworkState::connected: return QStringLiteral("_NetworkStates.connected");
    case NetworkState::ap: return QStringLiteral("_NetworkStates.ap");
    case NetworkState::none: return QStringLiteral("_NetworkStates.none");
    }
    return {};
}

AppWrapperState::Page AppWrapperState::page() const
{
    // An incomplete set-up outranks any network state.
    if (!m_setupComplete)
        return SetupPage;
    switch (m_networkState) {
    case NetworkState::connected: return NetworkPage;
    case NetworkState::ap: return MobileDataPage;
    case NetworkState::none: return NoConnectionPage;
    }
    return NoConnectionPage;
}

void AppWrapperState::watch(QObject* object)
{
    auto* provider = qobject_cast<AppStateProvider*>(object);
    // Drops only this gate's connections to the previous provider, so at most one provider drives
    // rebuilds. A null object, or one that is not an AppStateProvider, leaves nothing watched.
    if (m_watched)
        disconnect(m_watched, nullptr, this, nullptr);
    m_watched = provider;
    if (provider)
        connect(provider, &AppStateProvider::changed, this, &AppWrapperState::rebuild);
}

void AppWrapperState::apply(ConnectivityKind kind)
{
    m_networkState = updater(kind);
    rebuild();
}

void AppWrapperState::rebuild()
{
    // Both signals fire even when the page is unchanged; `builds` starts at 1, so the first
    // rebuild makes it 2.
    ++m_builds;
    emit rebuilt();
    emit pageChanged();
}

} // namespace ovra
