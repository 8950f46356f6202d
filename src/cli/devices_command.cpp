/*
 * Implements "devices". It parses the options, then runs the subnet sweep and mDNS browsing
 * together for a set time inside a local event loop. Each device is printed as found or lost, as
 * text or as JSON lines. DevicePrinter merges both sources by device id. If mDNS browsing fails, a
 * note goes to err and the sweep goes on. After the options parse, the command returns Success
 * whatever it finds.
 */
#include "cli/commands.h"
#include "cli/terminal_text.h"

#include "core/discovery/discovery_service.h"
#include "core/mdns/mdns_services.h"
#include "providers/main_provider.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QHash>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <cmath>

namespace ovra::cli {

namespace {

constexpr double kDefaultSeconds = 8; // one full sweep (about 6.4 s) and some slack
// 86400 seconds, one day.
constexpr double kMaxSeconds = 24 * 60 * 60;

// Prints each device once when it appears (again when its record changes) and when mDNS
// reports it lost.
class DevicePrinter {
public:
    DevicePrinter(QTextStream& out, bool json) : m_out(out), m_json(json) {}

    // A device is printed only when its id is new or its record differs from the one printed. The
    // same device reported equally by mDNS and the sweep appears once.
    void found(const OvraDevice& device, discovery::DiscoverySource source)
    {
        const auto printed = m_printed.constFind(device.id);
        if (printed != m_printed.constEnd() && *printed == device)
            return;
        m_printed.insert(device.id, device);
        print(QStringLiteral("found"), device, discovery::discoverySourceText(source));
    }

    // An id that was never printed is ignored. take removes it, so if the device is found again it
    // prints again.
    void lost(const QString& id)
    {
        if (!m_printed.contains(id))
            return;
        print(QStringLiteral("lost"), m_printed.take(id), {});
    }

private:
    void print(const QString& event, const OvraDevice& device, const QString& via)
    {
        if (m_json) {
            // ordered_json keeps the keys in this order. With replace, invalid UTF-8 is
            // substituted instead of making dump throw.
            nlohmann::ordered_json line = {{"event", event.toStdString()},
                                           {"name", device.name.toStdString()},
                                           {"ip", device.ip.toStdString()},
                                           {"platform", device.platform.toStdString()},
                                           {"id", device.id.toStdString()}};
            if (!via.isEmpty())
                line["via"] = via.toStdString();
            m_out << QString::fromStdString(
                line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        } else {
            // terminalSafe is applied to every field a peer supplies. An empty via marks a lost
            // line.
            m_out << (event == QLatin1String("found") ? "+ " : "- ") << terminalSafe(device.name)
                  << "  " << terminalSafe(device.ip) << "  " << terminalSafe(device.platform) << "  "
                  << terminalSafe(device.id) << "  ("
                  << (via.isEmpty() ? QStringLiteral("lost") : QStringLiteral("via ") + via)
                  << ")";
        }
        m_out << "\n";
        // Flushing makes each line appear at once while the loop is still running.
        m_out.flush();
    }

    QTextStream& m_out;
    bool m_json;
    QHash<QString, OvraDevice> m_printed;
};

std::optional<double> parseSeconds(const QString& text)
{
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    // Accepts finite values above 0 up to kMaxSeconds: "1.5" gives 1.5, while "0", "-2", "nan",
    // "inf" and "abc" are rejected.
    if (!ok || !std::isfinite(seconds) || seconds <= 0 || seconds > kMaxSeconds)
        return std::nullopt;
    return seconds;
}

} // namespace

int devicesCommand(AppContext& context, const QStringList& arguments, QTextStream& out,
                   QTextStream& err)
{
    const char* usage = "Usage: ovra devices [--seconds N] [--json]\n";
    bool json = false;
    double seconds = kDefaultSeconds;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--json")) {
            json = true;
        } else if (arguments[i] == QLatin1String("--seconds") && i + 1 < arguments.size()) {
            const auto parsed = parseSeconds(arguments[++i]);
            if (!parsed) {
                err << "ovra: --seconds expects a number of seconds above 0, not \""
                    << arguments[i] << "\".\n";
                return UsageError;
            }
            seconds = *parsed;
        } else {
            err << usage;
            return UsageError;
        }
    }

    MainProvider provider;
    DevicePrinter printer(out, json);
    DiscoveryService discovery(context, provider);
    MdnsServices mdns(context, provider, mdns::makeMdnsBackend(context.platform().kind()));
    // Standard output carries the device lines only.
    mdns.setConsole([](const QString&) {});

    // Each connection uses its sender as context, so it ends when that service is destroyed. The
    // printer is declared before the services, so it outlives them.
    QObject::connect(&discovery, &DiscoveryService::deviceFound, &discovery,
                     [&printer](const OvraDevice& device, discovery::DiscoverySource source) {
                         printer.found(device, source);
                     });
    QObject::connect(&mdns, &MdnsServices::deviceResolved, &mdns,
                     [&printer](const OvraDevice& device) {
                         printer.found(device, discovery::DiscoverySource::Mdns);
                     });
    QObject::connect(&mdns, &MdnsServices::deviceLost, &mdns,
                     [&printer](const QString& id) { printer.lost(id); });

    QEventLoop loop;
    // The timer ends the loop: the default 8 seconds gives 8000 ms.
    QTimer::singleShot(std::chrono::milliseconds(qint64(seconds * 1000)), &loop, &QEventLoop::quit);

    QFuture<void> browsing = mdns.discover();
    auto* watcher = new QFutureWatcher<void>(&loop);
    // The watcher belongs to the loop. Waiting on the finished future rethrows any exception
    // stored in it, and the handler reports that exception on err instead of ending the command.
    QObject::connect(watcher, &QFutureWatcher<void>::finished, &loop, [&err, browsing]() mutable {
        try {
            browsing.waitForFinished();
        } catch (const std::exception& error) {
            err << "ovra: mDNS browsing is not available (" << error.what()
                << "); relying on the subnet sweep.\n";
            err.flush();
        }
    });
    watcher->setFuture(browsing);
    discovery.discover();

    // Returns only when the timer fires, whether or not any device was seen.
    loop.exec();
    return Success;
}

} // namespace ovra::cli
