/*
 * Tests MdnsServices on top of FakeMdnsBackend. broadcast() resolves to the announcement handle
 * once it is established, or rethrows its failure. discover() starts a browser whose Resolved and
 * Lost events add devices to the provider or remove them. killStream() and stopAnnouncement() take
 * them down again. MdnsFixture hands the backend to MdnsServices, keeps a raw pointer to it and
 * collects console lines. Futures are settled by waiting while events are processed, since the
 * fake completes on later event-loop turns.
 */
#include <gtest/gtest.h>

#include "core/global_state/globals.h"
#include "core/mdns/mdns_services.h"
#include "discovery_fixture.h"
#include "fake_mdns_backend.h"

using namespace ovra;
using namespace ovra::mdns;
using namespace ovra::test;

namespace {

struct MdnsFixture {
    explicit MdnsFixture(PlatformKind kind = PlatformKind::Linux)
        : me("10.0.0.2", ownId, kind)
    {
        auto owned = std::make_unique<FakeMdnsBackend>();
        // The raw pointer stays valid as long as services, which owns the backend, lives in the
        // fixture.
        backend = owned.get();
        services = std::make_unique<MdnsServices>(*me.context, me.provider, std::move(owned));
        services->setConsole([this](const QString& line) { console << line; });
    }

    template <typename T>
    static QFuture<T> settle(QFuture<T> future)
    {
        EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }));
        return future;
    }

    FakeMdnsBackend::Browser& runningBrowser()
    {
        settle(services->discover());
        // The browser created by that discover() is the newest entry in backend->browsers.
        return *backend->browsers.back();
    }

    Instance me;
    FakeMdnsBackend* backend = nullptr;
    std::unique_ptr<MdnsServices> services;
    QStringList console;
};

MdnsEvent event(MdnsEventType type, const TxtAttributes& attributes)
{
    // Every event uses the same instance name, service type and port; only the event type and TXT
    // attributes vary.
    return MdnsEvent{type, ServiceInfo{"Corvane Ovra on Peer", kServiceType, kAdvertisedPort, attributes}};
}

TxtAttributes peer(const QString& id, const QString& ip = "10.0.0.3")
{
    return {{"name", QByteArray("Peer")}, {"ip", ip.toUtf8()}, {"platform", QByteArray("MacOS")},
            {"id", id.toUtf8()}};
}

} // namespace

TEST(MdnsServices, ParseAttributesUnwrapsOptionalAndFillsMissingWithNull)
{
    struct Case {
        std::optional<QByteArray> name;
        QString expected;
    };
    // A value wrapped as Optional("…") is unwrapped to its inner text, while plain text and empty
    // text pass through.
    const Case cases[] = {
        {QByteArray("Optional(\"Ann's iPhone\")"), "Ann's iPhone"},
        {QByteArray("Ann's iPhone"), "Ann's iPhone"},
        {QByteArray(""), ""},
        {std::nullopt, "null"}, // a key without a value
        {QByteArray("Optional"), "Optional"}, // too short to be wrapped; left alone
    };
    for (const auto& c : cases) {
        // Only name and ip are given, yet the result has exactly the keys id, ip, name and
        // platform, with missing ones set to the text "null".
        const auto parsed = MdnsServices::_parseAttrb({{"name", c.name}, {"ip", QByteArray("1.2.3.4")}});
        EXPECT_EQ(parsed.value("name"), c.expected);
        EXPECT_EQ(parsed.keys(), (QStringList{"id", "ip", "name", "platform"}));
        EXPECT_EQ(parsed.value("id"), "null");
        EXPECT_EQ(parsed.value("platform"), "null");
    }
}

TEST(MdnsServices, TxtEntriesRoundTripWithCaseInsensitiveKeys)
{
    // Keys are lowered ("ID" reads as "id") and values split at their first '=' ("A=B" survives).
    // "flag" becomes a key without a value and "=nokey" is dropped. Of the two id entries the
    // first wins, leaving three entries.
    const auto decoded = decodeTxt({"ID=abc", "name=A=B", "flag", "=nokey", "id=second"});
    EXPECT_EQ(decoded.value("id"), QByteArray("abc"));
    EXPECT_EQ(decoded.value("name"), QByteArray("A=B"));
    EXPECT_TRUE(decoded.contains("flag") && !decoded.value("flag").has_value());
    EXPECT_EQ(decoded.size(), 3);
    // Encoding then decoding peer() gives back the same attributes.
    EXPECT_EQ(decodeTxt(encodeTxt(peer(peerId))), peer(peerId));
}

TEST(MdnsServices, BroadcastAnnouncesTheFourAttributesUnderTheInstanceName)
{
    MdnsFixture f;
    // The settings name becomes both the suffix of the instance name and the "name" attribute; ip
    // and id come from the fixture's Instance.
    f.me.context->settings().set(settings::Name, QString("Kitchen PC"));
    auto future = MdnsFixture::settle(f.services->broadcast());
    MdnsAnnouncement* handle = future.result();
    ASSERT_NE(handle, nullptr);
    const ServiceInfo& service = handle->service();
    EXPECT_EQ(service.name, "Corvane Ovra on Kitchen PC");
    EXPECT_EQ(service.type, "_corvane-ovra._tcp");
    EXPECT_EQ(service.port, 21352);
    EXPECT_EQ(service.attributes, (TxtAttributes{{"name", QByteArray("Kitchen PC")},
                                                 {"ip", QByteArray("10.0.0.2")},
                                                 {"platform", QByteArray("Linux")},
                                                 {"id", ownId.toUtf8()}}));
    // The established handle is also stored in the provider, and a single console line announces
    // the name.
    EXPECT_EQ(f.me.provider.broadcastHandle(), handle);
    ASSERT_EQ(f.console.size(), 1);
    EXPECT_TRUE(f.console.first().endsWith("Kitchen PC"));
}

TEST(MdnsServices, OnWindowsNeitherAnnouncementNorBrowserIsCreated)
{
    MdnsFixture f(PlatformKind::Windows);
    // On Windows broadcast() resolves to nullptr without a backend call, and makeMdnsBackend gives
    // no backend there.
    EXPECT_EQ(MdnsFixture::settle(f.services->broadcast()).result(), nullptr);
    MdnsFixture::settle(f.services->discover());
    EXPECT_TRUE(f.backend->announcements.empty());
    EXPECT_TRUE(f.backend->browsers.empty());
    EXPECT_EQ(makeMdnsBackend(PlatformKind::Windows), nullptr);
    EXPECT_NE(makeMdnsBackend(PlatformKind::Android), nullptr);
}

TEST(MdnsServices, AnnouncementFailureReachesTheCaller)
{
    MdnsFixture f;
    f.backend->announceFailure = "no daemon";
    auto future = MdnsFixture::settle(f.services->broadcast());
    try {
        // result() rethrows the announcement's failure as an MdnsError with the fake's kind and
        // message.
        future.waitForFinished();
        future.result();
        FAIL() << "no error";
    } catch (const MdnsError& error) {
        EXPECT_EQ(error.kind(), MdnsError::Kind::Unavailable);
        EXPECT_STREQ(error.what(), "no daemon");
    }
    // The failed announcement is not kept as the provider's handle and is released on a later
    // turn, hence the wait for a count of 0.
    EXPECT_EQ(f.me.provider.broadcastHandle(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return f.services->announcementCount() == 0; }));
}

TEST(MdnsServices, ResolvedPeersAreAddedAndReplacedOwnOnlyPrinted)
{
    MdnsFixture f;
    auto& browser = f.runningBrowser();
    EXPECT_EQ(f.backend->browsedTypes, QStringList{"_corvane-ovra._tcp"});

    // A Resolved event carrying the own id is printed but not added.
    browser.push(event(MdnsEventType::Resolved, peer(ownId, "10.0.0.2")));
    EXPECT_TRUE(f.me.provider.devices().isEmpty());
    EXPECT_EQ(f.console, QStringList{"Discovered: " + ownId + " on " + ownId});

    browser.push(event(MdnsEventType::Resolved, peer(peerId)));
    browser.push(event(MdnsEventType::Resolved, peer(peerId, "10.0.0.9")));
    EXPECT_EQ(f.me.provider.devices(), (QList<OvraDevice>{{"Peer", "10.0.0.9", peerId, "MacOS"}}));
    EXPECT_EQ(f.console.size(), 3);
}

TEST(MdnsServices, LostRemovesPeersButNeverTheOwnId)
{
    MdnsFixture f;
    auto& browser = f.runningBrowser();
    // The own device is inserted by hand so the Lost event for ownId has something it could
    // remove.
    f.me.provider.addDevice(ownId, {"Me", "10.0.0.2", ownId, "Linux"}); // as if added otherwise
    browser.push(event(MdnsEventType::Resolved, peer(peerId)));
    ASSERT_EQ(f.me.provider.devices().size(), 2);
    browser.push(event(MdnsEventType::Lost, peer(ownId)));
    EXPECT_EQ(f.me.provider.devices().size(), 2);
    browser.push(event(MdnsEventType::Lost, peer(peerId)));
    EXPECT_EQ(f.me.provider.devices().size(), 1);
    EXPECT_FALSE(f.me.provider.device(peerId).has_value());
}

TEST(MdnsServices, EventsWithoutServiceOrAttributesAreSkipped)
{
    MdnsFixture f;
    auto& browser = f.runningBrowser();
    // No service info, empty attributes and type Other all change nothing and print nothing.
    browser.push(MdnsEvent{MdnsEventType::Resolved, std::nullopt});
    browser.push(event(MdnsEventType::Resolved, {}));
    browser.push(event(MdnsEventType::Other, peer(peerId)));
    EXPECT_TRUE(f.me.provider.devices().isEmpty());
    EXPECT_TRUE(f.console.isEmpty());
    // The browser goes on with the next event.
    browser.push(event(MdnsEventType::Resolved, {{"id", QByteArray("x")}}));
    // An id alone still adds a device, its other fields set to "null" as in _parseAttrb.
    EXPECT_EQ(f.me.provider.devices(), (QList<OvraDevice>{{"null", "null", "x", "null"}}));
}

TEST(MdnsServices, KillStreamTrueStopsAnnouncementsAndBrowsers)
{
    MdnsFixture f;
    MdnsFixture::settle(f.services->broadcast());
    auto& browser = f.runningBrowser();
    QPointer<FakeMdnsBackend::Announcement> announcement = f.backend->announcements.back();

    // false on the kill stream leaves the announcement established and the browser running.
    killStream().add(false);
    drainEvents();
    EXPECT_EQ(announcement->state(), MdnsAnnouncement::State::Established);
    EXPECT_FALSE(browser.stoppedFlag);

    killStream().add(true);
    // true stops and deletes every announcement and browser, which the null QPointer confirms, and
    // clears the provider's handle.
    ASSERT_TRUE(waitUntil([&] { return f.services->announcementCount() == 0 && f.services->browserCount() == 0; }));
    EXPECT_TRUE(announcement.isNull());
    EXPECT_EQ(f.me.provider.broadcastHandle(), nullptr);
}

TEST(MdnsServices, StopAnnouncementCompletesOnceWithdrawn)
{
    MdnsFixture f;
    MdnsAnnouncement* handle = MdnsFixture::settle(f.services->broadcast()).result();
    QPointer<MdnsAnnouncement> watched = handle;
    // The future finishes after the fake emits stopped on a later turn; a nullptr handle gives an
    // already finished future.
    auto stopping = MdnsServices::stopAnnouncement(handle);
    MdnsFixture::settle(stopping);
    EXPECT_FALSE(stopping.isCanceled());
    EXPECT_TRUE(MdnsServices::stopAnnouncement(nullptr).isFinished());
    // The announcement is deleted after it has stopped, which can take further event-loop turns.
    ASSERT_TRUE(waitUntil([&] { return watched.isNull(); }));
}
