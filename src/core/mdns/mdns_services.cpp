/*
 * Announces this instance and browses for peers through whichever mDNS backend it was given,
 * turning each backend object into a future. broadcast() and discover() create a backend object
 * and store it in m_announcements or m_browsers with a kill-stream subscription. They wire its
 * signals and then start it. The shared promise finishes on the first success or failure; later
 * signals are only logged. Browser events pass through onEvent into MainProvider and the
 * deviceResolved/deviceLost signals. Entries leave the vectors only through forget(), which defers
 * the erase to the event loop.
 */
#include "core/mdns/mdns_services.h"

#include "core/context/app_context.h"
#include "core/discovery/discovery_logging.h"
#include "core/global_state/globals.h"
#include "providers/main_provider.h"

#include <QPromise>
#include <QTextStream>

#include <cstdio>

namespace ovra {

using namespace mdns;

namespace {

const QStringList attributeKeys = {QStringLiteral("name"), QStringLiteral("id"),
                                   QStringLiteral("ip"), QStringLiteral("platform")};

void printLine(const QString& line)
{
    QTextStream out(stdout);
    out << line << Qt::endl;
}

// The future rethrows this MdnsError to whoever waits on it; finish() is needed as well, or the
// future never completes.
template <typename T>
void reject(QPromise<T>& promise, MdnsError::Kind kind, const QString& message)
{
    promise.setException(std::make_exception_ptr(MdnsError(kind, message)));
    promise.finish();
}

} // namespace

MdnsServices::MdnsServices(AppContext& context, MainProvider& provider,
                           std::unique_ptr<MdnsBackend> backend, QObject* parent)
    : QObject(parent),
      m_context(context),
      m_provider(provider),
      m_backend(std::move(backend)),
      m_console(printLine)
{
}

MdnsServices::~MdnsServices() = default;

bool MdnsServices::available() const
{
    // Both conditions must hold, so a backend handed in on Windows still yields unavailable.
    return m_backend && m_context.platform().kind() != PlatformKind::Windows;
}

QString MdnsServices::instanceName(const QString& deviceName)
{
    return kInstanceNamePrefix + deviceName;
}

QFuture<MdnsAnnouncement*> MdnsServices::broadcast()
{
    // Shared because the promise outlives this call: the signal lambdas below each hold a copy and
    // finish it later.
    auto promise = std::make_shared<QPromise<MdnsAnnouncement*>>();
    promise->start();
    QFuture<MdnsAnnouncement*> future = promise->future();
    if (!available()) {
        // Being unavailable is not an error: the future completes with a null announcement.
        promise->addResult(static_cast<MdnsAnnouncement*>(nullptr));
        promise->finish();
        return future;
    }

    ServiceInfo service;
    // Reading settings or the local address may throw; that ends the future as Refused before any
    // backend object exists.
    try {
        const auto& settings = m_context.settings();
        const QString name = settings.get(settings::Name);
        service = ServiceInfo{instanceName(name), kServiceType, kAdvertisedPort,
                              {{QStringLiteral("name"), name.toUtf8()},
                               {QStringLiteral("ip"), m_context.localAddress().getIp().toUtf8()},
                               {QStringLiteral("platform"),
                                settings.get(settings::DevicePlatform).toUtf8()},
                               {QStringLiteral("id"), settings.get(settings::Id).toUtf8()}}};
    } catch (const std::exception& error) {
        reject(*promise, MdnsError::Kind::Refused, QString::fromUtf8(error.what()));
        return future;
    }

    // The raw handle stays valid after the entry moves into the vector, since only the owning
    // unique_ptr is moved.
    Announcement entry{m_backend->createAnnouncement(service), {}};
    MdnsAnnouncement* handle = entry.handle.get();
    // A true from the kill stream only asks the announcement to stop; the entry is removed later,
    // when stopped() arrives and calls forget.
    entry.kill = killStream().subscribe(handle, [handle](bool kill) {
        if (kill)
            handle->stop();
    });
    connect(handle, &MdnsAnnouncement::established, this, [this, handle, promise] {
        // Only the first establishment reaches the console and MainProvider.
        if (promise->future().isFinished())
            return; // established again after a later conflict
        m_console(QStringLiteral("MDNS BROADCAST: OK ")
                  + QString::fromUtf8(handle->service().attributes.value("name").value_or("")));
        m_provider.setBroadcast(handle);
        promise->addResult(handle);
        promise->finish();
    });
    connect(handle, &MdnsAnnouncement::failed, this,
            [this, handle, promise](MdnsError::Kind kind, const QString& message) {
                // A failure before establishment rejects the future and drops the entry; a failure
                // afterwards leaves the entry in place and is only logged.
                if (!promise->future().isFinished()) {
                    reject(*promise, kind, message);
                    forget(handle);
                } else {
                    qCWarning(lcDiscovery) << "mDNS announcement ended:" << message;
                }
            });
    connect(handle, &MdnsAnnouncement::stopped, this, [this, handle] { forget(handle); });
    m_announcements.push_back(std::move(entry));
    // Started last, once every connection exists, so no signal emitted during start() is missed.
    handle->start();
    return future;
}

QFuture<void> MdnsServices::discover()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    // Without mDNS the future completes at once and nothing is browsed.
    if (!available()) {
        promise->finish();
        return future;
    }

    Browser entry{m_backend->createBrowser(kServiceType), {}};
    MdnsBrowser* handle = entry.handle.get();
    // Unlike an announcement, a browser is forgotten right after stop(), since MdnsBrowser has no
    // stopped signal to wait for.
    entry.kill = killStream().subscribe(handle, [this, handle](bool kill) {
        if (!kill)
            return;
        handle->stop();
        forget(handle);
    });
    connect(handle, &MdnsBrowser::event, this, &MdnsServices::onEvent);
    // Guarded so that a repeated running() does not finish the promise twice.
    connect(handle, &MdnsBrowser::running, this, [promise] {
        if (!promise->future().isFinished())
            promise->finish();
    });
    connect(handle, &MdnsBrowser::failed, this,
            [this, handle, promise](MdnsError::Kind kind, const QString& message) {
                if (!promise->future().isFinished()) {
                    reject(*promise, kind, message);
                    forget(handle);
                } else {
                    qCWarning(lcDiscovery) << "mDNS browsing ended:" << message;
                }
            });
    m_browsers.push_back(std::move(entry));
    handle->start();
    return future;
}

QFuture<void> MdnsServices::stopAnnouncement(MdnsAnnouncement* announcement)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    // For a null or already stopped handle there is nothing to wait for, so the future completes
    // at once.
    if (!announcement || announcement->state() == MdnsAnnouncement::State::Stopped) {
        promise->finish();
        return future;
    }
    // Finishes on stopped(), or when the announcement is deleted first (the promise goes).
    connect(announcement, &MdnsAnnouncement::stopped, announcement,
            [promise] { promise->finish(); });
    announcement->stop();
    return future;
}

void MdnsServices::onEvent(const MdnsEvent& event)
{
    // ownId filters this instance's own announcement out of the device list.
    const QString ownId = m_context.settings().get(settings::Id);
    // Events without a service or attributes carry no id and are dropped, so a Lost event without
    // attributes removes nothing.
    if (!event.service || event.service->attributes.isEmpty())
        return;
    const auto attributes = _parseAttrb(event.service->attributes);
    const QString id = attributes.value(QStringLiteral("id"));
    switch (event.type) {
    case MdnsEventType::Resolved:
        if (id != ownId) {
            const OvraDevice device{attributes.value(QStringLiteral("name")),
                                    attributes.value(QStringLiteral("ip")), id,
                                    attributes.value(QStringLiteral("platform"))};
            m_provider.addDevice(id, device);
            emit deviceResolved(device);
        }
        // Printed for every resolved service, this instance's own included, e.g. "Discovered: 42
        // on 42" when it sees itself.
        m_console(QStringLiteral("Discovered: ") + id + QStringLiteral(" on ") + ownId);
        break;
    case MdnsEventType::Lost:
        if (id != ownId) {
            m_provider.removeDevice(id);
            emit deviceLost(id);
        }
        break;
    case MdnsEventType::Other:
        break;
    }
}

QMap<QString, QString> MdnsServices::_parseAttrb(const TxtAttributes& attributes)
{
    QMap<QString, QString> parsed;
    for (const QString& key : attributeKeys) {
        const auto value = attributes.value(key);
        // A missing key and a key without a value both become the text "null".
        QString text = value ? QString::fromUtf8(*value) : QStringLiteral("null");
        // Some platforms hand over values as Optional("value"): 10 characters before, 2 after.
        if (text.contains(QLatin1String("Optional")) && text.size() >= 12)
            text = text.mid(10, text.size() - 12);
        parsed.insert(key, text);
    }
    return parsed;
}

void MdnsServices::forget(MdnsAnnouncement* handle)
{
    // Deferred: this runs inside the announcement's own signal.
    QMetaObject::invokeMethod(
        this,
        [this, handle] {
            // Erased by pointer identity; a second forget for the same handle finds nothing and
            // changes nothing. Passing this as context drops the queued call if MdnsServices is
            // destroyed first.
            std::erase_if(m_announcements, [handle](const auto& e) { return e.handle.get() == handle; });
        },
        Qt::QueuedConnection);
}

void MdnsServices::forget(MdnsBrowser* handle)
{
    // Deferred for the same reason: the kill and failure callbacks run inside the browser's own
    // signals or calls.
    QMetaObject::invokeMethod(
        this,
        [this, handle] {
            std::erase_if(m_browsers, [handle](const auto& e) { return e.handle.get() == handle; });
        },
        Qt::QueuedConnection);
}

} // namespace ovra
