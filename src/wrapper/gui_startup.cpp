#include "wrapper/gui_startup.h"

#include "app/assets.h"
#include "app/deployment_config.h"
#include "core/encryption/my_http_overrides.h"
#include "core/encryption/tls_identity.h"
#include "wrapper/window_setup.h"

namespace ovra {

StartupSteps defaultStartupSteps()
{
    return StartupSteps{[](AppContext&) {}, installHttpOverrides};
}

void installHttpOverrides(AppContext& context)
{
    const auto config = app::DeploymentConfig::loadFromAssets();
    logger::LogService* log = &context.log();
    const encryption::TlsIdentity identity(
        context.supportDirectory(), app::assetsDirectory(), config.tls,
        [log](const logger::LogEntry& entry) { log->writeToLog(entry); });
    encryption::MyHttpOverrides::install(std::make_shared<const encryption::MyHttpOverrides>(
        encryption::MyHttpOverrides::fromCert(identity.initCerts())));
}

QCoro::Task<std::unique_ptr<AppContext>> startUp(RunOptions options,
                                                 std::unique_ptr<Platform> platform,
                                                 StartupSteps steps)
{
    co_await initialiseWindow(*platform);
    std::unique_ptr<AppContext> context = AppContext::open(options, std::move(platform));
    try {
        if (steps.initializeNotifications)
            steps.initializeNotifications(*context);
        if (steps.installHttpClientFactory)
            steps.installHttpClientFactory(*context);
    } catch (const StartupError&) {
        throw;
    } catch (const std::exception& error) {
        throw StartupError(error.what());
    }
    co_return context;
}

} // namespace ovra
