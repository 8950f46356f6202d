/*
 * Runs two discovery services on separate loopback addresses and checks the fallback sweep. A
 * first sweep walks the addresses, adds the peer to the provider and remembers its address under
 * "Home". A second sweep reaches the peer through that memory before walking. Each Node pairs an
 * Instance with a DiscoveryService that starts hosting at construction and logs every deviceFound
 * with its source. The second test runs the ovra command twice on one data directory, so the
 * second run finds the peer by memory, and parses its one-object-per-line JSON output.
 */
#include <gtest/gtest.h>

#include "core/discovery/discovery_service.h"
#include "core/discovery/dudid.h"
#include "net_fixture.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace ovra;
using namespace ovra::discovery;
using namespace ovra::test;

namespace {

const QString idA = "0a1b2c3d-1111-4222-8333-00000000000a";
const QString idB = "0a1b2c3d-1111-4222-8333-00000000000b";

// An in-process instance with its fallback discovery listening on its address.
struct Node {
    // The constructor blocks until hostListening, so each node can answer before any sweep starts.
    Node(const QString& address, const QString& id) : instance(address, id)
    {
        // Built on the instance's own context and provider, so the devices it finds end up in
        // instance.provider.
        service = std::make_unique<DiscoveryService>(*instance.context, instance.provider);
        QObject::connect(service.get(), &DiscoveryService::hostListening, service.get(),
                         [this] { listening = true; });
        QObject::connect(service.get(), &DiscoveryService::deviceFound, service.get(),
                         [this](const OvraDevice& device, DiscoverySource source) {
                             // Every report is kept, repeats included, so the tests can check both
                             // the first source and that no other id appears.
                             found << qMakePair(device.id, source);
                         });
        service->host();
        EXPECT_TRUE(waitUntil([&] { return listening; }));
    }
    Instance instance;
    std::unique_ptr<DiscoveryService> service;
    bool listening = false;
    QList<QPair<QString, DiscoverySource>> found;
};

// Splits on newlines and skips empty pieces, such as the one after a trailing newline. A line that
// fails to parse is kept as an empty object rather than dropped, so the line count still matches
// the output.
QList<QJsonObject> jsonLines(const QByteArray& out)
{
    QList<QJsonObject> lines;
    for (const QByteArray& line : out.split('\n')) {
        if (!line.isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    }
    return lines;
}

} // namespace

TEST(SweepOnLoopback, FindsThePeerThenReachesItThroughItsRememberedAddress)
{
    Node a("127.0.0.2", idA);
    Node b("127.0.0.3", idB);
    ProgressRecorder progress;

    QElapsedTimer clock;
    clock.start();
    QFuture<void> sweep = a.service->discover();
    // The whole sweep is allowed up to 60 s before the test fails.
    ASSERT_TRUE(waitUntil([&] { return sweep.isFinished(); }, std::chrono::seconds(60)));
    const qint64 sweepMs = clock.elapsed();
    drainEvents();
    // Stores the duration as a property in the gtest XML report, and also prints it for a human
    // reading the log.
    RecordProperty("sweep_ms", int(sweepMs));
    std::cout << "full sweep took " << sweepMs << " ms\n";

    // The own greeting (2) and the peer's (3) arrive during their slots.
    EXPECT_EQ(progress.values, (QList<int>{0, 2, 3, 63, 126, 189, 252, 255}));
    // A's provider holds exactly one device, B, named after its address.
    EXPECT_EQ(a.instance.provider.devices(),
              (QList<OvraDevice>{{"Instance 127.0.0.3", "127.0.0.3", idB, "Linux"}}));
    // Found by the sweep first; the remembered-address retries of the same sweep find it again.
    ASSERT_FALSE(a.found.isEmpty());
    // The first report comes from walking; later reports from retrying the remembered address in
    // the same sweep may follow.
    EXPECT_EQ(a.found.first(), qMakePair(idB, DiscoverySource::Sweep));
    for (const auto& [id, source] : a.found)
        EXPECT_EQ(id, idB);
    // After the first sweep, only B's address is remembered under the key "Home".
    EXPECT_EQ(a.service->dudid().remembered("Home"), QStringList{"127.0.0.3"});
    // Sweeping is one-sided: B learns nothing about A.
    EXPECT_TRUE(b.instance.provider.devices().isEmpty()); // a sweep sends nothing

    // Again: the remembered address is tried before the sweep starts walking.
    a.instance.provider.removeDevice(idB);
    // With the device removed and the log cleared, B must be reported anew for the next check to
    // mean anything.
    a.found.clear();
    clock.restart();
    sweep = a.service->discover();
    // Waits only for the first report, not the whole sweep, to measure how soon memory finds the
    // peer.
    ASSERT_TRUE(waitUntil([&] { return !a.found.isEmpty(); }, std::chrono::seconds(10)));
    const qint64 rememberedMs = clock.elapsed();
    std::cout << "remembered peer found after " << rememberedMs << " ms\n";
    EXPECT_EQ(a.found.first(), qMakePair(idB, DiscoverySource::Remembered));
    // The sweep must still finish before the Nodes are destroyed at the end of the test.
    ASSERT_TRUE(waitUntil([&] { return sweep.isFinished(); }, std::chrono::seconds(60)));
}

TEST(SweepOnLoopback, DevicesCommandFindsAPeerBySweepThenByMemory)
{
    Node b("127.0.0.3", idB);
    QTemporaryDir data;
    // The value of --seconds is appended per run; the data directory is shared, so the second run
    // sees what the first remembered.
    const QStringList arguments = {"--data-dir", data.path(), "--address", "127.0.0.2", "devices",
                                   "--json", "--seconds"};

    // Eight seconds leaves the first run time to find B by walking the addresses.
    const CliRun first = runOvra(arguments + QStringList{"8"});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    auto lines = jsonLines(first.out);
    // Exactly one event line, a "found", is printed for B.
    ASSERT_EQ(lines.size(), 1) << first.out.toStdString();
    EXPECT_EQ(lines[0].value("event").toString(), "found");
    EXPECT_EQ(lines[0].value("id").toString(), idB);
    EXPECT_EQ(lines[0].value("ip").toString(), "127.0.0.3");
    EXPECT_EQ(lines[0].value("name").toString(), "Instance 127.0.0.3");
    EXPECT_EQ(lines[0].value("platform").toString(), "Linux");
    EXPECT_EQ(lines[0].value("via").toString(), "sweep");

    // Half a second is enough only because the remembered address is tried before walking starts.
    const CliRun second = runOvra(arguments + QStringList{"0.5"});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    lines = jsonLines(second.out);
    ASSERT_EQ(lines.size(), 1) << second.out.toStdString();
    EXPECT_EQ(lines[0].value("id").toString(), idB);
    EXPECT_EQ(lines[0].value("via").toString(), "remembered");

    // Plain text: one line per device, with how it was found.
    const CliRun text = runOvra({"--data-dir", data.path(), "--address", "127.0.0.2", "devices",
                                 "--seconds", "0.5"});
    // The plain form separates name, address, platform and id with two spaces and ends with the
    // source in brackets.
    EXPECT_EQ(text.out, ("+ Instance 127.0.0.3  127.0.0.3  Linux  " + idB + "  (via remembered)\n").toUtf8());
}
