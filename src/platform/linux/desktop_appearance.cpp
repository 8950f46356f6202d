/*
 * Reads the desktop's colour-scheme preference from the settings portal on the session bus and
 * keeps the light/dark answer in m_dark. start() subscribes to SettingChanged and sends one
 * asynchronous Read. The Read reply (onReadFinished) and later change signals both pass through
 * apply(). apply() unwraps the value with darkFromColorScheme and emits changed() only when the
 * answer flips. Errors and unknown values leave the last answer in place.
 */
#include "platform/linux/desktop_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QLoggingCategory>

namespace ovra {

namespace {

Q_LOGGING_CATEGORY(lcAppearance, "ovra.platform.appearance")

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
// The first frame waits for nobody: a missing or hung portal leaves the window light.
constexpr int portalTimeoutMs = 2000;
// Read() wraps the value in a variant of a variant; a hostile peer could nest without end.
constexpr int maxVariantDepth = 4;

enum ColorScheme : uint { NoPreference = 0, PreferDark = 1, PreferLight = 2 };

} // namespace

DesktopAppearance::DesktopAppearance(QObject* parent) : QObject(parent) {}

std::optional<bool> DesktopAppearance::darkFromColorScheme(const QVariant& value)
{
    QVariant inner = value;
    // Each pass peels one QDBusVariant; up to maxVariantDepth (4) wrappers unwrap, so Read's
    // doubly wrapped value passes, while a fifth wrapper gives nullopt.
    for (int depth = 0; inner.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth) {
        if (depth >= maxVariantDepth)
            return std::nullopt;
        inner = qvariant_cast<QDBusVariant>(inner).variant();
    }
    // Both uint and int are accepted, so a value sent signed still maps; toUInt then reads 1 as
    // dark and 0 or 2 as light.
    if (inner.metaType() != QMetaType::fromType<uint>() && inner.metaType() != QMetaType::fromType<int>())
        return std::nullopt;
    switch (inner.toUInt()) {
    case PreferDark: return true;
    case NoPreference:
    case PreferLight: return false;
    default: return std::nullopt;
    }
}

void DesktopAppearance::start()
{
    // The guard makes start() idempotent, which LinuxPlatform::prefersDarkMode relies on when it
    // calls it on every query.
    if (m_started)
        return;
    m_started = true;
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcAppearance) << "no session bus; the window stays light";
        return;
    }
    // The subscription is made before the Read is sent, so a change that arrives while the read is
    // pending still goes through apply().
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    auto message = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                  QStringLiteral("Read"));
    message << appearanceGroup << colorSchemeKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, portalTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &DesktopAppearance::onReadFinished);
}

void DesktopAppearance::onReadFinished(QDBusPendingCallWatcher* call)
{
    // deleteLater rather than delete, because the watcher is still inside its finished emission
    // when this runs.
    call->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *call;
    if (reply.isError()) {
        qCInfo(lcAppearance) << "no colour-scheme preference from the settings portal:"
                             << reply.error().name() << "; the window stays light";
        return;
    }
    apply(QVariant::fromValue(reply.value()));
}

void DesktopAppearance::onSettingChanged(const QString& group, const QString& key,
                                         const QDBusVariant& value)
{
    if (group == appearanceGroup && key == colorSchemeKey)
        apply(QVariant::fromValue(value));
}

void DesktopAppearance::apply(const QVariant& value)
{
    const auto dark = darkFromColorScheme(value);
    if (!dark) {
        qCWarning(lcAppearance) << "ignoring an unknown colour-scheme value";
        return;
    }
    qCInfo(lcAppearance) << "desktop colour scheme:" << (*dark ? "dark" : "light");
    // An unchanged answer returns quietly, so a portal reply of light after the light default
    // emits nothing.
    if (*dark == m_dark)
        return;
    m_dark = *dark;
    emit changed();
}

} // namespace ovra
