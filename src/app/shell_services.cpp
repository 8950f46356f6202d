#include "wrapper/shell_services.h"

#include "app/app_context.h"
#include "app/prompter.h"
#include "providers/providers.h"
#include "ui/ui_log.h"

namespace ovra {

ShellServices::ShellServices(AppContext& context, Providers& providers, Prompter& prompter,
                             SecureTransport& tls, NotificationService& notifications,
                             QObject* parent)
    : QObject(parent),
      m_live(context, providers, prompter, tls, notifications),
      m_lifecycle(m_live, context.platform().kind(), providers.main, context.log(),
prompter)
{
    connect(&m_live, &LiveServices::serviceFailed, this,
            [](const QString& service, const QString& reason) {
                qCWarning(ui::lcUi) << "The" << service << "service did not start:" << reason;
            });
}

void ShellServices::start()
{
    if (m_started)
        return;
    m_started = true;
    m_lifecycle.autoKillObserver();
    m_lifecycle.startNetworkServices(false);
}

} // namespace ovra
