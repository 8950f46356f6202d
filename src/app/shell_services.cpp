#include "app/shell_services.h"

#include "core/context/app_context.h"
#include "core/context/prompter.h"
#include "providers/providers.h"
#include "app/app_log.h"

namespace ovra {

ShellServices::ShellServices(AppContext& context, Providers& providers, Prompter& prompter,
                             SecureTransport& tls, NotificationService& notifications,
                             QObject* parent)
    : QObject(parent),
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
    m_lifecycle.autoKillObserver();
    // A failure is logged inside; the home screen does not wait for the start.
    QCoro::connect(m_lifecycle.startNetworkServices(false), this, [] {});
}

} // namespace ovra
