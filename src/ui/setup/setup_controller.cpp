/*
 * Drives onboarding in timed steps. begin() waits out the intro and then creates the identity, and
 * permissionsGranted() plays the working and done states. finish() stores the name and the
 * completed set-up, then asks for the home screen. Each of these steps runs at most once, guarded
 * by its own flag.
 */
#include "ui/setup/setup_controller.h"

#include "core/device/identity.h"
#include "platform/platform.h"
#include "store/settings.h"

namespace ovra::ui {

SetupController::SetupController(Platform& platform, settings::Settings& settings,
                                 QObject* parent)
    : QObject(parent), m_platform(platform), m_settings(settings)
{
}

bool SetupController::onAndroid() const
{
    return m_platform.kind() == PlatformKind::Android;
}

void SetupController::setTypedName(const QString& name)
{
    if (name == m_typedName)
        return;
    m_typedName = name;
    emit typedNameChanged();
}

QString SetupController::nameToStore(const QString& typed)
{
    QString name = typed;
    // The name travels inside " // " and " | " joined texts; a separator in it would split it.
    for (const QString& separator : {QStringLiteral(" | "), QStringLiteral(" // ")}) {
        // Repeated because one replacement can form a new separator: " | | " becomes " | " after
        // the first pass, then " ".
        while (name.contains(separator))
            name.replace(separator, QStringLiteral(" "));
    }
    const auto codePoints = name.toUcs4();
    // Counted in code points after the separators are gone, so "a | b" shrinks to "a b" (3) and
    // the generated name stays; "ab" likewise yields empty.
    if (codePoints.size() <= 3)
        return {};
    if (codePoints.size() > kMaxNameLength)
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), kMaxNameLength);
    return name;
}

void SetupController::begin(int introMs)
{
    if (m_begun)
        return;
    m_begun = true;
    // A negative delay is clamped to 0, so the identity is then made on the next event-loop turn.
    QTimer::singleShot(std::max(0, introMs), this, &SetupController::createIdentity);
}

void SetupController::createIdentity()
{
    // An empty record (an unsupported platform) still makes the page ready, without a name.
    const auto record = _setup(m_platform, m_settings);
    m_name = record.value(QStringLiteral("name"));
    m_platformText = record.value(QStringLiteral("platform"));
    m_ready = true;
    emit stateChanged();
}

void SetupController::permissionsGranted()
{
    if (m_working)
        return;
    m_working = true;
    emit stateChanged();
    QTimer::singleShot(kDoneAfterMs, this, [this] {
        m_done = true;
        emit stateChanged();
    });
    // Both timers start at the tap, so done shows at 1000 ms and finish runs at 3000 ms.
    QTimer::singleShot(kFinishAfterMs, this, &SetupController::finish);
}

void SetupController::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    const QString name = nameToStore(m_typedName);
    if (!name.isEmpty())
        m_settings.set(settings::Name, name);
    m_settings.set(settings::SetupComplete, true);
    const bool phone = !isDesktop(m_platform.kind());
    QTimer::singleShot(kHomeAfterMs, this, [this, phone] { emit openHome(phone); });
}

} // namespace ovra::ui
