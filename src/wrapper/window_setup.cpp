/*
 * Applies the native window material on macOS and Windows through the platform's WindowEffects.
 * Effect calls report completion through a callback, and waitFor wraps each one in a short-lived
 * Completion so initialiseWindow can await them in order. The Windows branch reads the build
 * number from the version text to choose between two materials.
 */
#include "wrapper/window_setup.h"

#include "platform/platform.h"

#include <qcoro/qcorosignal.h>

#include <QTimer>

#include <memory>

namespace ovra {

namespace {

// Turns a request with a completion callback into something a coroutine can wait for.
class Completion : public QObject {
    Q_OBJECT
public:
    WindowEffects::Done callback()
    {
        // The callback holds only a weak pointer, so a call after the Completion is gone does
        // nothing.
        return [self = QPointer<Completion>(this)] {
            if (self) {
                self->m_done = true;
                emit self->finished();
            }
        };
    }
    bool done() const { return m_done; }

signals:
    void finished();

private:
    bool m_done = false;
};

QCoro::Task<void> waitFor(const std::function<void(WindowEffects::Done)>& request)
{
    auto completion = std::make_unique<Completion>();
    // The request may call back before it returns. In that case finished has already fired with
    // nobody listening, and done says not to wait.
    request(completion->callback());
    if (!completion->done())
        co_await qCoro(completion.get(), &Completion::finished);
}

} // namespace

std::optional<int> windowsBuildNumber(const QString& versionText)
{
    // For "Windows 11 Home (Build 22631)", the last piece is "22631)". Chopping one character
    // leaves 22631, and isWindows11 holds.
    const QString last = versionText.split(QLatin1Char(' ')).last();
    if (last.size() < 2)
        return std::nullopt;
    bool ok = false;
    const int number = last.chopped(1).toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

bool isWindows11(int buildNumber)
{
    return buildNumber >= 22000;
}

QCoro::Task<void> initialiseWindow(Platform& platform)
{
    WindowEffects* effects = platform.windowEffects();
    if (!effects)
        co_return;
    switch (platform.kind()) {
    case PlatformKind::MacOS: {
        const bool dark = platform.prefersDarkMode();
        // Initialise completes before the sidebar effect is set, and the title bar calls follow
        // only after both.
        co_await waitFor([effects](auto done) { effects->initialize(std::move(done)); });
        co_await waitFor([effects, dark](auto done) {
            effects->setEffect(WindowEffectKind::Sidebar, 0, dark, std::move(done));
        });
        effects->enableFullSizeContentView();
        effects->hideTitle();
        effects->makeTitlebarTransparent();
        break;
    }
    case PlatformKind::Windows: {
        co_await waitFor([effects](auto done) { effects->initialize(std::move(done)); });
        effects->showWindowControls();
        // An unreadable version text counts as an older Windows: acrylic works everywhere.
        const auto build = windowsBuildNumber(platform.operatingSystemVersion());
        const bool windows11 = build && isWindows11(*build);
        const bool dark = platform.prefersDarkMode();
        effects->setEffect(windows11 ? WindowEffectKind::Mica : WindowEffectKind::Acrylic,
                           dark ? kDarkTint : kLightTint, dark, {});
        break;
    }
    case PlatformKind::Linux:
    case PlatformKind::Android:
    case PlatformKind::iOS:
        break;
    }
}

} // namespace ovra

#include "window_setup.moc"
