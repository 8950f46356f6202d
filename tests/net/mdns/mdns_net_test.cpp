/*
 * Runs discovery against a real Avahi daemon. Each Node is an in-process instance with its own
 * address and id; it announces and browses through the Linux mDNS backend, and its provider
 * records the devices found. The avahi-browse and avahi-publish tools act as an outside browser
 * and outside publishers, and tryBrowseResolved turns avahi-browse's parseable output into a map
 * from service name to TXT text. Before each test, the fixture waits until no service of the type
 * is listed. The tests cover mutual discovery, name clashes, services published by others, and
 * shutdown through the kill stream.
 */
#include <gtest/gtest.h>

#include "../discovery/net_fixture.h"
#include "core/global_state/globals.h"
#include "core/mdns/mdns_services.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <iostream>
#include <optional>

using namespace ovra;
using namespace ovra::mdns;
using namespace ovra::test;

// These tests need the namespace's own Avahi daemon (tests/netns-run.sh --avahi).

namespace {

const QString idA = "0a1b2c3d-1111-4222-8333-00000000000a";
const QString idB = "0a1b2c3d-1111-4222-8333-00000000000b";
const QString idPub = "5e5e5e5e-1111-4222-8333-00000000000c";

// Waits up to 20 s for the future. A timeout is recorded as a test failure, but the future is
// returned anyway, so a later result() on it blocks until it finishes.
template <typename T>
QFuture<T> settle(QFuture<T> future)
{
    EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }, std::chrono::seconds(20)));
    return future;
}

// An in-process instance announcing and browsing through Avahi.
struct Node {
    Node(const QString& address, const QString& id, const QString& name = {})
        : instance(address, id)
    {
        if (!name.isEmpty())
            instance.context->settings().set(settings::Name, name);
        // The Linux backend is chosen explicitly, so announcing and browsing go through the
        // namespace's Avahi daemon.
        services = std::make_unique<MdnsServices>(*instance.context, instance.provider,
                                                  makeMdnsBackend(PlatformKind::Linux));
        // A console that drops every line keeps the test output quiet.
        services->setConsole([](const QString&) {});
    }

    MdnsAnnouncement* announce() { return settle(services->broadcast()).result(); }
    void browse() { settle(services->discover()).waitForFinished(); }
    // True once the provider holds a device with this id; the tests expect a node never to hold
    // its own id.
    bool sees(const QString& id) const { return instance.provider.device(id).has_value(); }

    Instance instance;
    std::unique_ptr<MdnsServices> services;
};

// avahi-browse -p escapes names: \DDD (decimal) for spaces and the like, \. for dots.
QString unescapeName(const QByteArray& escaped)
{
    QByteArray name;
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        // A backslash as the last character has nothing after it and is kept as it is.
        if (escaped[i] != '\\' || i + 1 >= escaped.size()) {
            name += escaped[i];
            continue;
        }
        const QByteArray digits = escaped.mid(i + 1, 3);
        bool decimal = false;
        // If the next three characters parse as a number, they are a decimal code: "\032" becomes
        // a space and i skips past the digits. Otherwise, as with "\.", only the following
        // character is kept.
        const int code = digits.size() == 3 ? digits.toInt(&decimal) : 0;
        if (decimal) {
            name += char(code);
            i += 3;
        } else {
            name += escaped[++i];
        }
    }
    return QString::fromUtf8(name);
}

// "=" lines of avahi-browse -rpt: name → its TXT entries as avahi-browse prints them; nothing
// when it has not finished within `wait` (resolving a just-withdrawn service that lingers in
// Avahi's cache can hold it up for many seconds on a busy machine).
std::optional<QMap<QString, QString>> tryBrowseResolved(int wait = 20000)
{
    QProcess browse;
    browse.start("avahi-browse", {"-rpt", kServiceType});
    // On timeout the process is killed and then reaped, so no avahi-browse outlives the call.
    if (!browse.waitForFinished(wait)) {
        browse.kill();
        browse.waitForFinished();
        return std::nullopt;
    }
    QMap<QString, QString> services;
    for (const QByteArray& line : browse.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(';');
        // Resolved entries start with "="; field 3 holds the escaped service name and field 9 the
        // TXT entries, so lines with fewer than ten fields are skipped.
        if (fields.value(0) == "=" && fields.size() >= 10)
            services.insert(unescapeName(fields[3]), QString::fromUtf8(fields[9]));
    }
    return services;
}

QMap<QString, QString> browseResolved()
{
    const auto services = tryBrowseResolved();
    EXPECT_TRUE(services.has_value()) << "avahi-browse did not finish";
    return services.value_or(QMap<QString, QString>{});
}

// True once a browse finishes and finds no service of ours.
bool noServiceListed()
{
    // The 5 s limit keeps each poll short when this is used inside waitUntil.
    const auto services = tryBrowseResolved(5000);
    // A browse that timed out does not count as empty, so waitUntil keeps polling.
    return services && services->isEmpty();
}

// Services withdrawn by an earlier test linger in Avahi's cache for about a second.
class MdnsOnAvahi : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Waits up to 40 s for services left by an earlier test to leave the cache.
        ASSERT_TRUE(waitUntil(noServiceListed, std::chrono::seconds(40)));
    }
};

} // namespace

TEST_F(MdnsOnAvahi, TwoInstancesSeeEachOtherAndNoticeWhenOneStops)
{
    Node a("127.0.0.2", idA);
    Node b("127.0.0.3", idB);

    QElapsedTimer clock;
    clock.start();
    // Each node announces before it browses; both directions must then be discovered within 10 s.
    ASSERT_NE(a.announce(), nullptr);
    const qint64 announced = clock.elapsed();
    a.browse();
    MdnsAnnouncement* bAnnouncement = b.announce();
    ASSERT_NE(bAnnouncement, nullptr);
    b.browse();
    const qint64 started = clock.elapsed();
    ASSERT_TRUE(waitUntil([&] { return a.sees(idB) && b.sees(idA); }, std::chrono::seconds(10)));
    std::cout << "announcement established after " << announced << " ms; both started after "
              << started << " ms; both listed each other after " << clock.elapsed() << " ms\n";

    EXPECT_EQ(*a.instance.provider.device(idB),
              (OvraDevice{"Instance 127.0.0.3", "127.0.0.3", idB, "Linux"}));
    EXPECT_EQ(*b.instance.provider.device(idA),
              (OvraDevice{"Instance 127.0.0.2", "127.0.0.2", idA, "Linux"}));
    // Neither lists itself.
    EXPECT_FALSE(a.sees(idA));
    EXPECT_FALSE(b.sees(idB));

    // What any mDNS browser on the network sees.
    const auto resolved = browseResolved();
    // Each instance is listed under a fixed prefix plus its name, with TXT entries for name, ip,
    // platform and id.
    for (const auto& [name, ip, id] : {std::tuple{"Instance 127.0.0.2", "127.0.0.2", idA},
                                       std::tuple{"Instance 127.0.0.3", "127.0.0.3", idB}}) {
        const QString txt = resolved.value(QString("Corvane Ovra on ") + name);
        EXPECT_TRUE(txt.contains(QString("\"name=%1\"").arg(name))) << txt.toStdString();
        EXPECT_TRUE(txt.contains(QString("\"ip=%1\"").arg(ip))) << txt.toStdString();
        EXPECT_TRUE(txt.contains("\"platform=Linux\"")) << txt.toStdString();
        EXPECT_TRUE(txt.contains(QString("\"id=%1\"").arg(id))) << txt.toStdString();
    }

    clock.restart();
    // Only b's announcement is withdrawn, and a's browser must notice within 10 s.
    settle(MdnsServices::stopAnnouncement(bAnnouncement));
    ASSERT_TRUE(waitUntil([&] { return !a.sees(idB); }, std::chrono::seconds(10)));
    std::cout << "service lost after " << clock.elapsed() << " ms\n";
    EXPECT_TRUE(b.sees(idA)); // b's browser is still running
}

TEST_F(MdnsOnAvahi, SameNameIsAnnouncedUnderAnAlternativeName)
{
    Node a("127.0.0.2", idA, "Twin");
    Node b("127.0.0.3", idB, "Twin");
    MdnsAnnouncement* first = a.announce();
    MdnsAnnouncement* second = b.announce();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->service().name, "Corvane Ovra on Twin");
    // A clash with an existing name makes the second announcement append " #2".
    EXPECT_EQ(second->service().name, "Corvane Ovra on Twin #2");
    // The attributes still carry the device's own name.
    EXPECT_EQ(second->service().attributes.value("name"), QByteArray("Twin"));
    a.browse();
    EXPECT_TRUE(waitUntil([&] { return a.sees(idB); }, std::chrono::seconds(10)));
}

TEST_F(MdnsOnAvahi, PublishedServicesAppearInDevicesAndBareOnesAreSkipped)
{
    Node a("127.0.0.2", idA);
    a.browse();

    // A service of our type without attributes is passed over.
    QProcess bare;
    // avahi-publish is given no TXT entries here, so the service has no attributes.
    bare.start("avahi-publish", {"-s", "Corvane Ovra on Bare", kServiceType, "21352"});
    ASSERT_TRUE(bare.waitForStarted());

    QProcess publish;
    publish.start("avahi-publish", {"-s", "Corvane Ovra on Pub", kServiceType, "21352",
                                    "name=Pub", "ip=127.0.0.9", "platform=Android",
                                    "id=" + idPub});
    ASSERT_TRUE(publish.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return a.sees(idPub); }, std::chrono::seconds(10)));
    // The bare service is not added, and a does not list itself, so only the published service
    // counts.
    EXPECT_EQ(a.instance.provider.devices().size(), 1);

    QTemporaryDir data;
    // A separate command-line run lists devices as JSON for 3 s; it must exit 0, write nothing to
    // stderr, and print exactly one "found" line, for the published service.
    const CliRun run = runOvra({"--data-dir", data.path(), "--address", "127.0.0.2", "devices",
                                "--json", "--seconds", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1) << run.out.toStdString();
    const QJsonObject line = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(line.value("event").toString(), "found");
    EXPECT_EQ(line.value("name").toString(), "Pub");
    EXPECT_EQ(line.value("ip").toString(), "127.0.0.9");
    EXPECT_EQ(line.value("platform").toString(), "Android");
    EXPECT_EQ(line.value("id").toString(), idPub);
    EXPECT_EQ(line.value("via").toString(), "mdns");

    // Terminating avahi-publish withdraws its service, which a must then drop.
    publish.terminate();
    publish.waitForFinished(5000);
    EXPECT_TRUE(waitUntil([&] { return !a.sees(idPub); }, std::chrono::seconds(10)));
    bare.terminate();
    bare.waitForFinished(5000);
}

TEST_F(MdnsOnAvahi, KillStreamWithdrawsAnnouncementsAndStopsBrowsers)
{
    Node a("127.0.0.2", idA);
    Node b("127.0.0.3", idB);
    a.announce();
    b.announce();
    a.browse();
    ASSERT_TRUE(waitUntil([&] { return a.sees(idB); }, std::chrono::seconds(10)));

    // After the kill stream fires, all announcements and browsers must stop, and Avahi must stop
    // listing the services within 30 s.
    killStream().add(true);
    ASSERT_TRUE(waitUntil([&] {
        return a.services->announcementCount() == 0 && b.services->announcementCount() == 0
            && a.services->browserCount() == 0;
    }));
    EXPECT_TRUE(waitUntil(noServiceListed, std::chrono::seconds(30)));
    // A stopped browser leaves the list as it was.
    EXPECT_TRUE(a.sees(idB));
}
