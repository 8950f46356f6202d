#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QTimer>

namespace ovra {
class Platform;
namespace settings {
class Settings;
}
} // namespace ovra

namespace ovra::ui {

// Onboarding: creates the identity after the intro, lets the user rename the device, and
// completes set-up. Phones go through the permissions sheet first and show a short
// working/done animation before the home screen.
class SetupController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by Gui.createSetup")
    Q_PROPERTY(bool ready READ ready NOTIFY stateChanged)
    Q_PROPERTY(bool working READ working NOTIFY stateChanged)
    Q_PROPERTY(bool done READ done NOTIFY stateChanged)
    Q_PROPERTY(bool onAndroid READ onAndroid CONSTANT)
    Q_PROPERTY(QString generatedName READ generatedName NOTIFY stateChanged)
    Q_PROPERTY(QString platformText READ platformText NOTIFY stateChanged)
    Q_PROPERTY(QString typedName READ typedName WRITE setTypedName NOTIFY typedNameChanged)
    Q_PROPERTY(int maxNameLength READ maxNameLength CONSTANT)

public:
    static constexpr int kIntroMs = 3000;
    static constexpr int kDoneAfterMs = 1000;
    static constexpr int kFinishAfterMs = 3000;
    static constexpr int kHomeAfterMs = 100;
    static constexpr int kMaxNameLength = 16;

    SetupController(Platform& platform, settings::Settings& settings, QObject* parent = nullptr);

    bool ready() const { return m_ready; }
    bool working() const { return m_working; }
    bool done() const { return m_done; }
    bool onAndroid() const;
    QString generatedName() const { return m_name; }
    QString platformText() const { return m_platformText; }
    QString typedName() const { return m_typedName; }
    void setTypedName(const QString& name);
    int maxNameLength() const { return kMaxNameLength; }

    // The name that finish() stores, or empty when the generated name stays: only names longer
    // than 3 characters count, and the wire separators " | " and " // " cannot be part of one.
    static QString nameToStore(const QString& typed);

    // Starts the intro; the identity is made when it ends (after kIntroMs, or at once when
    // `introMs` is 0).
    Q_INVOKABLE void begin(int introMs = kIntroMs);
    // Phones: every permission is granted; the button works, shows its check mark, then
    // finishes.
    Q_INVOKABLE void permissionsGranted();
    // Stores the typed name (when it counts) and the completed set-up, then asks for the home
    // screen 100 ms later.
    Q_INVOKABLE void finish();

signals:
    void stateChanged();
    void typedNameChanged();
    // Replace every page by the home screen; afterOnboarding is true on phones.
    void openHome(bool afterOnboarding);

private:
    void createIdentity();

    Platform& m_platform;
    settings::Settings& m_settings;
    bool m_ready = false;
    bool m_working = false;
    bool m_done = false;
    bool m_finished = false;
    bool m_begun = false;
    QString m_name;
    QString m_platformText;
    QString m_typedName;
};

} // namespace ovra::ui
