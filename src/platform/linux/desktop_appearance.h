#pragma once

#include <QObject>
#include <QVariant>

#include <optional>

class QDBusPendingCallWatcher;
class QDBusVariant;

namespace ovra {

// The desktop's light/dark preference as the freedesktop settings portal reports it on the
// session bus ("org.freedesktop.appearance" "color-scheme"), followed through the portal's
// SettingChanged signal. Light until the portal answers, and for good when nothing answers.
class DesktopAppearance : public QObject {
    Q_OBJECT
public:
    explicit DesktopAppearance(QObject* parent = nullptr);

    // Asks the portal once and subscribes to its changes; later calls do nothing. Never blocks.
    void start();
    bool prefersDark() const { return m_dark; }

    // The preference carried by a "color-scheme" value (however deeply wrapped in D-Bus
    // variants): 1 is dark, 0 (no preference) and 2 are light; nullopt for anything else.
    static std::optional<bool> darkFromColorScheme(const QVariant& value);

signals:
    void changed();

private slots:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void onReadFinished(QDBusPendingCallWatcher* call);
    void apply(const QVariant& value);

    bool m_started = false;
    bool m_dark = false;
};

} // namespace ovra
