/*
 * Joins a Wi-Fi network for a caller and reports the outcome through a callback. On Android with
 * Wi-Fi off, connectToHotspot first asks the platform's joiner to enable Wi-Fi; otherwise it goes
 * straight to attempt. attempt asks the joiner to join and, on success, clears the app state's
 * prevent-disconnect flag. failed shows an error toast and reports false; it serves both a missing
 * joiner and a failed join.
 */
#include "core/network/hotspot_service.h"

#include "core/context/prompter.h"
#include "platform/platform.h"
#include "providers/app_state_provider.h"

#include <QPointer>

namespace ovra {

HotspotService::HotspotService(Platform& platform, AppStateProvider& appState, Prompter& prompter,
                               QObject* parent)
    : QObject(parent), m_platform(platform), m_appState(appState), m_prompter(prompter)
{
}

void HotspotService::connectToHotspot(const QString& ssid, const QString& password,
                                      std::function<void(bool)> done)
{
    WifiJoiner* wifi = m_platform.wifiJoiner();
    if (!wifi) {
        failed(std::move(done));
        return;
    }
    // Only Android lets an application switch Wi-Fi on; elsewhere the attempt tells.
    if (m_platform.kind() != PlatformKind::Android || wifi->isEnabled()) {
        attempt(ssid, password, std::move(done));
        return;
    }
    // The guard makes an answer that arrives after the service was destroyed return without
    // touching it.
    QPointer<HotspotService> self(this);
    wifi->enable([self, ssid, password, done = std::move(done)](std::optional<QString> error) mutable {
        if (!self)
            return;
        if (error) {
            done(false);
            return;
        }
        self->attempt(ssid, password, std::move(done));
    });
}

void HotspotService::attempt(const QString& ssid, const QString& password,
                             std::function<void(bool)> done)
{
    QPointer<HotspotService> self(this);
    m_platform.wifiJoiner()->join(ssid, password,
                                  [self, done = std::move(done)](std::optional<QString> error) mutable {
                                      if (!self)
                                          return;
                                      if (error) {
                                          self->failed(std::move(done));
                                          return;
                                      }
                                      // Cleared only after a successful join, before the caller
                                      // hears of it.
                                      self->m_appState.setPreventDisconnect(false);
                                      done(true);
                                  });
}

void HotspotService::failed(std::function<void(bool)> done)
{
    m_prompter.toast(QStringLiteral("Failed to connect."), ToastKind::Error);
    done(false);
}

} // namespace ovra
