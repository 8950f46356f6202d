#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace ovra {

class AppStateProvider;
class Platform;
class Prompter;

// Joins the Wi-Fi hotspot a scanned code names. Android switches Wi-Fi on first where it is
// off; every other platform goes straight to the attempt. A failed attempt is told to the user
// as "Failed to connect." and nothing is logged; a refused switch-on fails silently.
class HotspotService : public QObject {
    Q_OBJECT
public:
    HotspotService(Platform& platform, AppStateProvider& appState, Prompter& prompter,
                   QObject* parent = nullptr);

    // `done` gets true once the device joined the network; it runs exactly once.
    void connectToHotspot(const QString& ssid, const QString& password, std::function<void(bool)> done);

private:
    void attempt(const QString& ssid, const QString& password, std::function<void(bool)> done);
    void failed(std::function<void(bool)> done);

    Platform& m_platform;
    AppStateProvider& m_appState;
    Prompter& m_prompter;
};

} // namespace ovra
