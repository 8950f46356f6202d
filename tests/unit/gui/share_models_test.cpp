/*
 * Checks the size text, the file length helper, ShareModel and ShareTileModel. ShareModel turns
 * shared paths, text and picked files into the share provider's contents. ShareTileModel sends
 * those contents to one device. ShareBench stands in for the tile's network hooks, keeping the
 * ping's callback until answer() decides reachability. The tile pings with a one-second timeout,
 * then sends text over the message channel or starts file flows. onEstimated and onFinished then
 * bring it back to idle with a toast.
 */
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "providers/providers.h"
#include "ui/share/file_size_text.h"
#include "ui/share/share_model.h"
#include "ui/share/share_tile_model.h"

#include <QDir>
#include <QFile>

using namespace ovra;
using ovra::ui::ShareModel;
using ovra::ui::ShareTileModel;

namespace {

// The fields are the name, address, id and platform text. The address is what ping, sendText and
// flows receive.
const OvraDevice kPixel{QStringLiteral("Pixel 8"), QStringLiteral("192.168.1.21"),
                        QStringLiteral("pixel-id"), QStringLiteral("Android")};

struct Toast {
    QString text;
    // -1 differs from every kind a real toast carries (2 for failure, 3 for success).
    int kind = -1;
};

// A share tile whose peer, message channel and flows are played by the test.
struct ShareBench {
    ShareBench() : sim(PlatformKind::Android)
    {
        sim.settings().set(settings::Name, QStringLiteral("Kitchen"));
        providers.main.addDevice(kPixel.id, kPixel);
        ShareTileModel::Hooks hooks;
        // The ping hook records the address and timeout and keeps the callback, so each case
        // decides reachability later through answer().
        hooks.ping = [this](const QString& ip, std::chrono::milliseconds timeout,
                            std::function<void(bool)> done) {
            pinged << ip;
            pingTimeout = timeout;
            pending = std::move(done);
        };
        hooks.sendText = [this](const QString& ip, const QString& message) {
            texts << ip + QStringLiteral(" <- ") + message;
            // The return value decides whether the handover counts as done, so a case can make it
            // fail.
            return textHandedOver;
        };
        hooks.flows = [this](const QList<OvraFile>& files, const QString& ip, ShareTileModel*) {
            started.append(files);
            startedIp = ip;
            // Returning false plays flows that could not start.
            return servicesRunning;
        };
        tile = std::make_unique<ShareTileModel>(providers.shareIntent, sim.settings(), hooks);
        tile->setDevice(kPixel);
        QObject::connect(tile.get(), &ShareTileModel::toast, tile.get(),
                         [this](const QString& text, int kind) { toasts.append({text, kind}); });
    }

    QString file(const QString& name, qint64 size = 10) { return sim.dir.fileOfSize(name, size); }

    // The probe answers.
    void answer(bool reachable)
    {
        // The callback is moved out and cleared before it runs, so a ping started from inside it
        // can store a new callback without losing it.
        ASSERT_TRUE(pending);
        auto done = std::move(pending);
        pending = nullptr;
        done(reachable);
    }

    test::SimulatedContext sim;
    Providers providers;
    std::unique_ptr<ShareTileModel> tile;
    QStringList pinged;
    std::chrono::milliseconds pingTimeout{0};
    std::function<void(bool)> pending;
    QStringList texts;
    bool textHandedOver = true;
    QList<QList<OvraFile>> started;
    QString startedIp;
    bool servicesRunning = true;
    QList<Toast> toasts;
};

} // namespace

// Up to 1000 bytes the size stays in bytes, and the same holds again for exactly 1000000. Other
// sizes are shown in KB below a million bytes and in MB above it, rounded half up. For example,
// 1500 gives 2 KB and 2499999 gives 2 MB. There is no unit above MB, so 9e18 bytes reads
// "9000000000000 MB".
TEST(ShareFileSize, WholeUnitsRoundedHalfUp)
{
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 bytes"},           {1'000, "1000 bytes"},     {1'001, "1 KB"},
        {1'499, "1 KB"},          {1'500, "2 KB"},           {999'999, "1000 KB"},
        {1'000'000, "1000000 bytes"}, {1'000'001, "1 MB"},   {2'500'000, "3 MB"},
        {2'499'999, "2 MB"},      {9'000'000'000'000'000'000, "9000000000000 MB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ui::formattedFileSize(bytes), QString::fromLatin1(text)) << bytes;
}

// A missing file, a directory and an empty path all give a false result instead of a length.
TEST(ShareFileSize, LengthOnlyOfReadableFiles)
{
    test::TempDataDir dir;
    QFile file(dir.file("a.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1234, 'a'));
    file.close();
    EXPECT_EQ(ui::getFileLen(dir.file("a.bin")), 1234);
    EXPECT_FALSE(ui::getFileLen(dir.file("missing.bin")));
    EXPECT_FALSE(ui::getFileLen(dir.path()));
    EXPECT_FALSE(ui::getFileLen(QString()));
}

// When files are shared, the text is ignored. Each path becomes a file named after its last
// component, with a distinct 8-character id. A path that cannot be read is still listed, marked as
// failed with "Import failed" as its size.
TEST(ShareModel, SharedPathsBecomeFilesNamedAfterTheirLastComponent)
{
    test::SimulatedContext sim(PlatformKind::Android);
    Providers providers;
    ShareModel model(*sim.context, providers, {});
    QFile image(sim.dir.file("a.jpg"));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write(QByteArray(1'500, 'x'));
    image.close();

    model.processIntent({sim.dir.file("a.jpg"), QStringLiteral("/storage/emulated/0/DCIM/gone.mp4")},
                        QStringLiteral("ignored when files are shared"), true);
    EXPECT_FALSE(model.textShared());
    EXPECT_EQ(model.title(), " Files attached");
    const QList<OvraFile> files = providers.shareIntent.files();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].name, "a.jpg");
    EXPECT_EQ(files[1].name, "gone.mp4");
    EXPECT_EQ(files[0].id.size(), 8);
    EXPECT_NE(files[0].id, files[1].id);

    const QVariantList entries = model.files();
    ASSERT_EQ(entries.size(), 2);
    const QVariantMap first = entries[0].toMap();
    EXPECT_EQ(first["sizeText"].toString(), "2 KB");
    EXPECT_EQ(first["extension"].toString(), "jpg");
    EXPECT_FALSE(first["failed"].toBool());
    const QVariantMap second = entries[1].toMap();
    EXPECT_EQ(second["sizeText"].toString(), "Import failed");
    EXPECT_TRUE(second["failed"].toBool());
}

// Text is kept only when no files came with it, and the title then says text is attached.
TEST(ShareModel, TextOnlyWithoutFiles)
{
    test::SimulatedContext sim(PlatformKind::Android);
    Providers providers;
    ShareModel model(*sim.context, providers, {});
    model.processIntent({}, QStringLiteral("hi https://example.org"), true);
    EXPECT_TRUE(model.textShared());
    EXPECT_EQ(model.text(), "hi https://example.org");
    EXPECT_EQ(model.title(), " Text attached");
    EXPECT_EQ(model.fileCount(), 0);

    // Nothing shared at all changes nothing.
    Providers empty;
    ShareModel none(*sim.context, empty, {});
    none.processIntent({}, QString(), false);
    EXPECT_FALSE(none.textShared());
    EXPECT_EQ(none.fileCount(), 0);
}

// The first pickFiles has no picked files set, which plays a cancelled picker: the count stays at
// 2. The second appends three.txt after the existing two files.
TEST(ShareModel, PickedFilesAreAppendedAndACancelledPickerChangesNothing)
{
    test::SimulatedContext sim(PlatformKind::Android);
    Providers providers;
    ShareModel::Hooks hooks;
    hooks.picker = sim.platform;
    ShareModel model(*sim.context, providers, hooks);
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
        QFile f(sim.dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    model.processIntent({sim.dir.file("one.txt"), sim.dir.file("two.txt")}, {}, false);
    model.pickFiles();
    EXPECT_EQ(model.fileCount(), 2);
    sim.platform->setPickedFiles({sim.dir.file("three.txt")});
    model.pickFiles();
    ASSERT_EQ(model.fileCount(), 3);
    EXPECT_EQ(providers.shareIntent.files()[2].name, "three.txt");

    // A desktop asks the window's dialog, whose answer is appended the same way.
    test::SimulatedContext desk(PlatformKind::Linux);
    Providers deskProviders;
    ShareModel deskModel(*desk.context, deskProviders, {});
    bool wanted = false;
    QObject::connect(&deskModel, &ShareModel::pickerWanted, [&] { wanted = true; });
    // On a desktop, pickFiles only emits pickerWanted. addPicked then appends the dialog's URLs.
    deskModel.pickFiles();
    EXPECT_TRUE(wanted);
    deskModel.addPicked({QUrl::fromLocalFile(sim.dir.file("one.txt"))});
    EXPECT_EQ(deskModel.fileCount(), 1);
}

// An unreachable device gets a failure toast, starts no flows, and stays in the device list.
TEST(ShareTile, UnreachableDeviceStaysListedAndTheTileIdle)
{
    ShareBench bench;
    bench.providers.shareIntent.setFiles({{"a.txt", "aaaaaaaa", bench.file("a.txt")}});
    bench.tile->send();
    EXPECT_EQ(bench.pinged, QStringList{kPixel.ip});
    EXPECT_EQ(bench.pingTimeout, std::chrono::milliseconds(1000));
    bench.answer(false);
    EXPECT_FALSE(bench.tile->busy());
    EXPECT_TRUE(bench.started.isEmpty());
    ASSERT_EQ(bench.toasts.size(), 1);
    EXPECT_EQ(bench.toasts[0].text, "Failed to connect.");
    EXPECT_EQ(bench.toasts[0].kind, 2);
    EXPECT_TRUE(bench.providers.main.device(kPixel.id).has_value());
}

// Every outcome ends with one toast, an idle tile, an estimate back at 0, and the shared files
// untouched.
TEST(ShareTile, EveryFileOutcomeEndsIdleWithItsToast)
{
    const struct {
        SendOutcome outcome;
        const char* toast;
        int kind;
    } cases[] = {
        {SendOutcome::Finished, "Finished!", 3},
        {SendOutcome::Declined, "Transfer declined.", 2},
        // The probe had answered; losing the peer afterwards fails the transfer.
        {SendOutcome::FailedToConnect, "Transfer failed.", 2},
        {SendOutcome::TransferFailed, "Transfer failed.", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        ShareBench bench;
        const QList<OvraFile> shared{{"a.txt", "aaaaaaaa", bench.file("a.txt")},
                                     {"b.txt", "bbbbbbbb", bench.file("b.txt")}};
        bench.providers.shareIntent.setFiles(shared);
        bench.tile->send();
        bench.answer(true);
        ASSERT_EQ(bench.started.size(), 1);
        EXPECT_EQ(bench.started[0], shared);
        EXPECT_EQ(bench.startedIp, kPixel.ip);
        EXPECT_TRUE(bench.tile->busy());
        // A second tap while the send runs starts nothing more.
        bench.tile->send();
        EXPECT_EQ(bench.pinged.size(), 1);
        bench.tile->onEstimated(20'000);
        EXPECT_EQ(bench.tile->estimatedMs(), 20'000);
        bench.tile->onFinished(c.outcome);
        EXPECT_FALSE(bench.tile->busy());
        EXPECT_EQ(bench.tile->estimatedMs(), 0);
        ASSERT_EQ(bench.toasts.size(), 1);
        EXPECT_EQ(bench.toasts[0].text, c.toast);
        EXPECT_EQ(bench.toasts[0].kind, c.kind);
        // The shared files stay, for the next device.
        EXPECT_EQ(bench.providers.shareIntent.files(), shared);
    }
}

// A shared file that vanished (or never could be read) must not leave the tile busy, nor ask
// the receiver's user about a transfer that cannot happen.
TEST(ShareTile, UnreadableFileOrNoServicesFailsAtOnce)
{
    // A file that vanished fails before flows are asked for. When services are not running, flows
    // is asked once and its false return fails the transfer. Both leave the tile idle with one
    // failure toast.
    for (const bool vanished : {true, false}) {
        ShareBench bench;
        QString path = bench.file("a.txt");
        if (vanished)
            QFile::remove(path);
        else
            bench.servicesRunning = false;
        bench.providers.shareIntent.setFiles({{"a.txt", "aaaaaaaa", path}});
        bench.tile->send();
        bench.answer(true);
        EXPECT_EQ(bench.started.size(), vanished ? 0 : 1);
        EXPECT_FALSE(bench.tile->busy());
        ASSERT_EQ(bench.toasts.size(), 1);
        EXPECT_EQ(bench.toasts[0].text, "Transfer failed.");
    }
}

// Text goes to sendText as "<sender name> | <text>", starts no file flow, and leaves the tile idle
// with "Sent!".
TEST(ShareTile, TextGoesOverTheMessageChannelWithTheSendersName)
{
    ShareBench bench;
    bench.providers.shareIntent.setText(QStringLiteral("hi https://example.org"));
    bench.tile->send();
    bench.answer(true);
    EXPECT_FALSE(bench.tile->busy());
    EXPECT_TRUE(bench.started.isEmpty());
    EXPECT_EQ(bench.texts, QStringList{"192.168.1.21 <- Kitchen | hi https://example.org"});
    ASSERT_EQ(bench.toasts.size(), 1);
    EXPECT_EQ(bench.toasts[0].text, "Sent!");
    EXPECT_EQ(bench.toasts[0].kind, 3);
}

// An empty sender name fails before anything is handed to sendText. A refused handover fails after
// one attempt. Both give "Failed to send.".
TEST(ShareTile, TextThatCannotBeHandedOverFailsToSend)
{
    for (const bool nameMissing : {true, false}) {
        ShareBench bench;
        if (nameMissing)
            bench.sim.settings().set(settings::Name, QString());
        else
            bench.textHandedOver = false;
        bench.providers.shareIntent.setText(QStringLiteral("hi"));
        bench.tile->send();
        bench.answer(true);
        ASSERT_EQ(bench.toasts.size(), 1);
        EXPECT_EQ(bench.toasts[0].text, "Failed to send.");
        EXPECT_EQ(bench.toasts[0].kind, 2);
        EXPECT_EQ(bench.texts.size(), nameMissing ? 0 : 1);
    }
}
