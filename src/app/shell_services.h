#pragma once

#include "app/service_assembly.h"
#include "core/lifecycle/network_services.h"

#include <QObject>

namespace ovra {

class AppContext;
class NotificationService;
class Prompter;
class SecureTransport;
struct Providers;

// The network services of one application shell and their lifecycle. The home screen starts
// them when it first opens; they stop when the shell goes (a restart makes new ones).
class ShellServices : public QObject {
    Q_OBJECT
public:
    ShellServices(AppContext& context, Providers& providers, Prompter& prompter,
                  SecureTransport& tls, NotificationService& notifications,
                  QObject* parent = nullptr);

    // Starts the daily telemetry check and the services in their fixed order, and follows the
    // application state; once.
    void start();
    bool started() const { return m_started; }
    ServiceAssembly& live() { return m_live; }
    NetworkServices& lifecycle() { return m_lifecycle; }

private:
    void startDailyUpload();

    AppContext& m_context;
    ServiceAssembly m_live;
    NetworkServices m_lifecycle;
    bool m_started = false;
};

} // namespace ovra
