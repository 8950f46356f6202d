/*
 * Runs a headless receiver: parses --accept, --name and --storage, makes sure an identity exists
 * and writes the given name and storage, then assembles the services with a TerminalPrompter as
 * prompter and starts the network services. Handlers print each answered request, stored file,
 * failed service, finished batch and mDNS find or loss. The Qt event loop runs until it is quit,
 * after which the command prints Stopped and returns Success.
 */
#include "app/secure_transport.h"
#include "cli/commands.h"
#include "app/shutdown_signals.h"
#include "cli/terminal_prompter.h"
#include "cli/terminal_text.h"
#include "core/device/identity.h"
#include "core/file_transfer/permission_service.h"
#include "app/service_assembly.h"
#include "core/mdns/mdns_services.h"
#include "core/lifecycle/network_services.h"
#include "core/network/tcp_service.h"
#include "core/notifications/make_notification_service.h"
#include "core/notifications/notification_service.h"
#include "providers/providers.h"

#include <QCoreApplication>
#include <QDir>

namespace ovra::cli {

namespace {

// Defaults: ask at the terminal, and leave the stored name and storage folder as they are when the
// flags are absent.
struct ServeOptions {
    AcceptPolicy policy = AcceptPolicy::Ask;
    std::optional<QString> name;
    std::optional<QString> storage;
};

std::optional<ServeOptions> parseServeOptions(const QStringList& arguments, QTextStream& err)
{
    ServeOptions options;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A flag in last position has no value and so falls to the usage message, like any unknown
        // word.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--accept") && hasValue) {
            const QString value = arguments[++i];
            if (value == QLatin1String("ask"))
                options.policy = AcceptPolicy::Ask;
            else if (value == QLatin1String("trusted"))
                options.policy = AcceptPolicy::Trusted;
            else if (value == QLatin1String("all"))
                options.policy = AcceptPolicy::All;
            else {
                err << "ovra: --accept expects ask, trusted or all, not \"" << value << "\".\n";
                return std::nullopt;
            }
        } else if (argument == QLatin1String("--name") && hasValue) {
            // Repeated flags are allowed; the last value wins.
            options.name = arguments[++i];
        } else if (argument == QLatin1String("--storage") && hasValue) {
            options.storage = arguments[++i];
        } else {
            err << "Usage: ovra serve [--accept ask|trusted|all] [--name NAME] [--storage DIR]\n";
            return std::nullopt;
        }
    }
    // Only --name is checked for blank text; an empty --storage becomes the current directory
    // through QDir.
    if (options.name && options.name->trimmed().isEmpty()) {
        err << "ovra: --name needs a non-empty name.\n";
        return std::nullopt;
    }
    return options;
}

// First run: the identity is made as onboarding would; then the command line's choices apply.
bool prepareIdentity(AppContext& context, const ServeOptions& options, QTextStream& err)
{
    if (!ensureIdentity(context, err))
        return false;
    auto& settings = context.settings();
    if (options.name) {
        if (const auto written = settings.set(settings::Name, *options.name); !written) {
            err << "ovra: " << terminalSafe(written.message) << "\n";
            return false;
        }
    }
    if (options.storage) {
        // Stored as an absolute path, so a relative --storage is resolved against the directory
        // serve was started in; mkpath creates missing parents too.
        const QString folder = QDir(*options.storage).absolutePath();
        if (!QDir().mkpath(folder)) {
            err << "ovra: cannot create the folder " << folder << ".\n";
            return false;
        }
        if (const auto written = settings.set(settings::StoragePath, folder); !written) {
            err << "ovra: " << terminalSafe(written.message) << "\n";
            return false;
        }
    }
    return true;
}

} // namespace

int serveCommand(AppContext& context, const QStringList& arguments, QTextStream& out,
                 QTextStream& err)
{
    const auto options = parseServeOptions(arguments, err);
    if (!options)
        return UsageError;
    if (!prepareIdentity(context, *options, err))
        return Failure;

    SecureTransport tls(context);
    Providers providers;
    TerminalPrompter prompter(options->policy, out);
    auto notifications = makeNotificationService(context.platform());
    // Whatever initialize reports through its callback is ignored.
    notifications->initialize([](std::optional<QString>) {});
    ServiceAssembly services(context, providers, prompter, tls, *notifications);
    NetworkServices lifecycle(services, context.platform().kind(), context.log(), prompter);

    // answer is text: "BUSY" gets its own line without name or count, "true" reads as accepted and
    // any other value as declined.
    QObject::connect(&services.permission(), &PermissionService::requestAnswered, &services,
                     [&out](const QString& name, int count, const QString& address,
                            const QString& answer) {
                         if (answer == QLatin1String("BUSY"))
                             out << "request from " << address << ": BUSY" << Qt::endl;
                         else
                             out << "request from \"" << terminalSafe(name) << "\" (" << address << ") for "
                                 << count << (count == 1 ? " file: " : " files: ")
                                 << (answer == QLatin1String("true") ? "accepted" : "declined")
                                 << Qt::endl;
                     });
    QObject::connect(&services, &ServiceAssembly::fileStored, &services,
                     [&out](const OvraFile& file) { out << "stored " << terminalSafe(file.path) << Qt::endl; });
    QObject::connect(&services, &ServiceAssembly::serviceFailed, &services,
                     [&err](const QString& service, const QString& reason) {
                         err << "ovra: the " << service << " service did not start: " << terminalSafe(reason)
                             << Qt::endl;
                     });
    QObject::connect(&services, &ServiceAssembly::batchFinished, &services, [&out](int count) {
        out << "batch finished: " << count << (count == 1 ? " file" : " files") << Qt::endl;
    });

    QObject::connect(&services.mdns(), &MdnsServices::deviceResolved, &services,
                     [&out, &context](const OvraDevice& device) {
                         // This instance can resolve its own advertisement; entries with its
                         // stored Id are not printed.
                         if (device.id != context.settings().get(settings::Id))
                             out << "found \"" << terminalSafe(device.name) << "\" ("
                                 << terminalSafe(device.ip) << ", " << terminalSafe(device.platform)
                                 << ", " << terminalSafe(device.id) << ") via mdns" << Qt::endl;
                     });
    QObject::connect(&services.mdns(), &MdnsServices::deviceLost, &services,
                     [&out](const QString& id) { out << "lost " << terminalSafe(id) << Qt::endl; });

    out << "Serving as \"" << terminalSafe(context.settings().get(settings::Name)) << "\" on "
        << context.localAddress().getIp() << Qt::endl;
    quitOnShutdownSignals();
    // The connected callback does nothing; the coroutine proceeds while exec() below runs the
    // event loop.
    QCoro::connect(lifecycle.startNetworkServices(false), &lifecycle, [] {});
    QCoreApplication::exec();
    // Reached once the loop quits; the locals are then destroyed in reverse order, so lifecycle
    // and services go before the prompter and transport they were given.
    out << "Stopped." << Qt::endl;
    return Success;
}

} // namespace ovra::cli
