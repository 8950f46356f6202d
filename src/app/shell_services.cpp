#include "app/shell_services.h"

#include "core/context/app_context.h"
#include "core/context/prompter.h"
#include "providers/providers.h"
#include "app/app_log.h"
#include "app/assets.h"
#include "app/deployment_config.h"
#include "core/supabase/daily_upload.h"
#include "core/supabase/supabase_services.h"

#include <QDir>

namespace ovra {

ShellServices::ShellServices(AppContext& context, Providers& providers, Prompter& prompter,
                             SecureTransport& tls, NotificationService& notifications,
                             QObject* parent)
    : QObject(parent),
      m_context(context),
      m_live(context, providers, prompter, tls, notifications),
      m_lifecycle(m_live, context.platform().kind(), context.log(), prompter)
{
    connect(&m_live, &ServiceAssembly::serviceFailed, this,
            [](const QString& service, const QString& reason) {
                qCWarning(app::lcApp) << "The" << service << "service did not start:" << reason;
            });
}

void ShellServices::start()
{
    if (m_started)
        return;
    m_started = true;
    startDailyUpload();
    m_lifecycle.autoKillObserver();
    // A failure is logged inside; the home screen does not wait for the start.
    QCoro::connect(m_lifecycle.startNetworkServices(false), this, [] {});
}

void ShellServices::startDailyUpload()
{
    app::CloudSettings cloud;
    try {
        cloud = app::DeploymentConfig::loadFromAssets().cloud;
    } catch (const app::DeploymentConfigError& error) {
        qCWarning(app::lcApp) << "No telemetry upload:" << error.what();
        return;
    }
    std::shared_ptr<logger::TelemetryUploader> uploader;
    supabase::StorageSettings storage{cloud.endpoint, cloud.accessKey, cloud.bucket, {}};
    if (!cloud.caFile.isEmpty())
        storage.caFile = QDir(app::assetsDirectory()).absoluteFilePath(cloud.caFile);
    // The default deployment names no endpoint: then nothing leaves the machine.
    if (storage.configured())
        uploader = std::make_shared<supabase::SupabaseServices>(std::move(storage), m_context.log());
    // Not awaited: the services start meanwhile. The boxes and the log live as long as the process.
    QCoro::connect(supabase::logFunc(m_context.settings(), m_context.log(), std::move(uploader),
                                     QDateTime::currentDateTime()),
                   this, [] {});
}

} // namespace ovra
