/*
 * Tests the in-memory providers: how the main provider keeps its device list keyed by id and by
 * address under a size limit, and that each setter notifies listeners at once, even when nothing
 * changes. A heap counter connected to a provider's changed signal counts the notifications, and
 * each test frees it through a unique_ptr.
 */
#include <gtest/gtest.h>

#include "providers/providers.h"

using namespace ovra;

namespace {

// Counts notifications of one provider.
template <typename P>
int* countChanges(P& provider)
{
    // The counter lives on the heap so the lambda can keep pointing to it after this helper
    // returns; the caller owns it.
    auto* count = new int(0);
    QObject::connect(&provider, &P::changed, [count] { ++*count; });
    return count;
}

} // namespace

TEST(MainProvider, SameIdReplacesRecordInPlace)
{
    MainProvider provider;
    provider.addDevice("a", {"Alpha", "10.0.0.1", "a", "Linux"});
    provider.addDevice("b", {"Beta", "10.0.0.2", "b", "iOS"});
    // A second add with id "a" keeps the first slot and takes the new address, so "a" stays ahead
    // of "b".
    provider.addDevice("a", {"Alpha", "10.0.0.9", "a", "Linux"});

    const auto devices = provider.devices();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].ip, "10.0.0.9");
    EXPECT_EQ(devices[1].id, "b");
}

// 40,000 injected descriptors grew the device list (and memory) without end.
TEST(MainProvider, OneDevicePerAddressAndTheOldestGoBeyondTheLimit)
{
    MainProvider provider;
    provider.addDevice("old", {"Desk", "10.0.0.1", "old", "Linux"});
    provider.addDevice("b", {"Beta", "10.0.0.2", "b", "iOS"});
    // A new id on an address already listed drops the old entry and appends the new one at the
    // end, giving b then new.
    provider.addDevice("new", {"Desk", "10.0.0.1", "new", "Linux"});
    auto devices = provider.devices();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].id, "b");
    EXPECT_EQ(devices[1].id, "new");

    for (int i = 0; i < MainProvider::kMaxDevices + 10; ++i) {
        const QString id = QStringLiteral("id%1").arg(i);
        provider.addDevice(id, {"Peer", QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250), id,
                                "Linux"});
    }
    devices = provider.devices();
    ASSERT_EQ(devices.size(), MainProvider::kMaxDevices);
    // Adding kMaxDevices + 10 to the 2 already listed makes 12 too many; the newest stays last and
    // the earlier b is among those dropped.
    EXPECT_EQ(devices.last().id, QStringLiteral("id%1").arg(MainProvider::kMaxDevices + 9));
    EXPECT_FALSE(provider.device("b"));
}

TEST(MainProvider, EveryChangeNotifiesSynchronouslyEvenWithoutEffect)
{
    MainProvider provider;
    std::unique_ptr<int> count(countChanges(provider));
    // Removing an id that is not listed still notifies once.
    provider.removeDevice("missing");
    EXPECT_EQ(*count, 1);
    EXPECT_TRUE(provider.devices().isEmpty());

    provider.addToAccepted("x");
    // The second add notifies again, though the list keeps a single "x", bringing the count to 3.
    provider.addToAccepted("x");
    EXPECT_EQ(*count, 3);
    EXPECT_EQ(provider.accepted(), QStringList{"x"});

    provider.setBroadcast(nullptr);
    EXPECT_EQ(*count, 4);
}

TEST(Providers, EqualValuesStillNotify)
{
    Providers p;
    std::unique_ptr<int> sending(countChanges(p.sending));
    p.sending.setSending(false);
    p.sending.setSending(false);
    EXPECT_EQ(*sending, 2);

    std::unique_ptr<int> receiving(countChanges(p.receiving));
    p.receiving.setCurrentFile(std::nullopt);
    EXPECT_EQ(*receiving, 1);

    std::unique_ptr<int> appState(countChanges(p.appState));
    p.appState.setServerHosted(false);
    p.appState.setPreventDisconnect(false);
    EXPECT_EQ(*appState, 2);
}

TEST(ShareIntentProvider, AddFilesAppendsInOrderAndEmptyListStillNotifies)
{
    ShareIntentProvider provider;
    std::unique_ptr<int> count(countChanges(provider));
    provider.setFiles({{"a.txt", "11111111", "/tmp/a.txt"}});
    provider.addFiles({{"b.txt", "22222222", "/tmp/b.txt"}, {"c.txt", "33333333", "/tmp/c.txt"}});
    provider.addFiles({});

    ASSERT_EQ(provider.files().size(), 3);
    EXPECT_EQ(provider.files()[1].name, "b.txt");
    EXPECT_EQ(provider.files()[2].name, "c.txt");
    EXPECT_EQ(*count, 3);

    provider.setText(QStringLiteral("hello"));
    EXPECT_EQ(provider.text(), QStringLiteral("hello"));
}
