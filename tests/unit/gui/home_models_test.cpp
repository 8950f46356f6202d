/*
 * Tests the home screen's models. DeviceTileModel takes one send to a device through start,
 * connection, permission, estimate and finish, with toasts and the shared sending flag in
 * Providers. HomeModel covers dropped attachments, the QR payload, the address failure, the
 * storage note and receive progress. Other tests cover file selection and naming, the QR code item
 * and payload text, and DiscoveryModel's sweep scheduling. TileBench swaps the real transfer start
 * for a recording lambda, so each test plays the flow's callbacks itself. HomeBench opens a
 * context with a pinned address and a fixed name, platform and id.
 */
#include <gtest/gtest.h>

#include "core/file_transfer/progress_service.h"
#include "core/speedometer/speed_estimate.h"
#include "gui_fixture.h"
#include "providers/providers.h"
#include "ui/home/device_tile_model.h"
#include "ui/home/discovery_model.h"
#include "ui/home/file_selection.h"
#include "ui/home/home_model.h"
#include "ui/home/qr_code_item.h"
#include "ui/home/qr_payload.h"

#include <QFile>
#include <QPromise>
#include <QSignalSpy>

using namespace ovra;
using ovra::ui::DeviceTileModel;
using ovra::ui::DiscoveryModel;
using ovra::ui::HomeModel;

namespace {

// kDesk is the device every tile shows; its ip is what a recorded start must target.
const OvraDevice kDesk{QStringLiteral("Desk"), QStringLiteral("192.168.1.20"), QStringLiteral("desk-id"),
                       QStringLiteral("Windows")};

// Holds the text and kind of one toast signal; kind stays -1 until a toast fills it.
struct Toast {
    QString text;
    int kind = -1;
};

// A tile on a simulated platform whose flows are recorded, not run: the test plays the flow.
struct TileBench {
    // Desktop kinds give the tile no platform, so it cannot call a native picker, while phone
    // kinds get the simulated one. The start lambda records the files and ip and returns
    // servicesRunning as the start's result.
    explicit TileBench(PlatformKind kind = PlatformKind::Linux) : sim(kind)
    {
        providers.main.addDevice(kDesk.id, kDesk);
        tile = std::make_unique<DeviceTileModel>(
            providers.main, providers.sending, isDesktop(kind) ? nullptr : sim.platform, sim.context->log(),
            [this](const QList<OvraFile>& files, const QString& ip, DeviceTileModel*) {
                started.append(files);
                startedIp = ip;
                return servicesRunning;
            });
        // The device is added to the main provider first, because outcomes are later judged by
        // whether that provider still holds it.
        tile->setDevice(kDesk);
        QObject::connect(tile.get(), &DeviceTileModel::toast, tile.get(),
                         [this](const QString& text, int kind) { toasts.append({text, kind}); });
    }

    // Creates a file of the given size in the bench's temporary directory and returns its path.
    QString file(const QString& name, qint64 size = 10) { return sim.dir.fileOfSize(name, size); }

    test::SimulatedContext sim;
    Providers providers;
    std::unique_ptr<DeviceTileModel> tile;
    QList<QList<OvraFile>> started;
    QString startedIp;
    bool servicesRunning = true;
    QList<Toast> toasts;
};

} // namespace

TEST(DeviceTile, EveryOutcomeEndsIdleWithItsToast)
{
    // Each case sets whether onConnected and onPermitted are played before onFinished, the
    // outcome, the expected toast text and kind, and whether kDesk remains in the main provider.
    struct Case {
        const char* name;
        bool connected;
        bool permitted;
        SendOutcome outcome;
        QString toast;
        int kind;
        bool deviceStays;
    };
    // Finished gives kind 3 and every failure gives kind 2. Only a send that never connected drops
    // the device from the main provider.
    const Case cases[] = {
        {"finished", true, true, SendOutcome::Finished, "Finished!", 3, true},
        {"probe failed", false, false, SendOutcome::FailedToConnect, "Failed to connect.", 2, false},
        {"gone during the request", true, false, SendOutcome::FailedToConnect, "Failed to connect.", 2, true},
        {"declined", true, false, SendOutcome::Declined, "Receiver declined.", 2, true},
        // The window tells a busy receiver like a declining one.
        {"busy", true, false, SendOutcome::Busy, "Receiver declined.", 2, true},
        {"upload failed", true, true, SendOutcome::TransferFailed, "Transfer failed.", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileBench bench;
        // With files attached on a desktop, send starts at once with those files and opens no
        // picker.
        const QList<OvraFile> attached{{"a.txt", "aaaaaaaa", bench.file("a.txt")},
                                       {"b.txt", "bbbbbbbb", bench.file("b.txt")}};
        bench.providers.sending.setFiles(attached);
        bench.tile->send();
        ASSERT_EQ(bench.started.size(), 1);
        EXPECT_EQ(bench.started[0], attached);
        EXPECT_EQ(bench.startedIp, kDesk.ip);
        EXPECT_TRUE(bench.tile->busy());
        if (c.connected)
            bench.tile->onConnected();
        if (c.permitted) {
            // Permission is what raises the shared sending flag, and onFinished lowers it again
            // for every outcome.
            bench.tile->onPermitted();
            EXPECT_TRUE(bench.providers.sending.sending());
            // The estimate is stored as given and cleared to 0 by onFinished.
            bench.tile->onEstimated(20'000);
            EXPECT_EQ(bench.tile->estimatedMs(), 20'000);
        }
        bench.tile->onFinished(c.outcome);
        EXPECT_FALSE(bench.tile->busy());
        EXPECT_FALSE(bench.providers.sending.sending());
        EXPECT_EQ(bench.tile->estimatedMs(), 0);
        ASSERT_EQ(bench.toasts.size(), 1);
        EXPECT_EQ(bench.toasts[0].text, c.toast);
        EXPECT_EQ(bench.toasts[0].kind, c.kind);
        EXPECT_EQ(bench.providers.main.device(kDesk.id).has_value(), c.deviceStays);
        // Sending never takes the attachment away.
        EXPECT_EQ(bench.providers.sending.files(), attached);
    }
}

// A tile goes with its device (the list dropped it): its upload goes too, and only an upload
// of its own frees the other tiles.
TEST(DeviceTile, ATileThatGoesReleasesOnlyItsOwnUpload)
{
    struct Case {
        const char* name;
        bool started;        // this tile had begun a send
        bool permitted;      // and its upload had begun
        bool otherUploading; // another tile's upload runs
        bool sendingAfter;
    };
    // Destroying a tile lowers the shared flag only when that tile's own upload had begun. A flag
    // raised elsewhere survives a tile that had only connected or never started.
    const Case cases[] = {
        {"during its upload", true, true, false, false},
        {"before its upload began", true, false, true, true},
        {"idle, while another uploads", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileBench bench;
        bench.providers.sending.setFiles({{"a.txt", "aaaaaaaa", bench.file("a.txt")}});
        if (c.started) {
            bench.tile->send();
            bench.tile->onConnected();
        }
        if (c.permitted)
            bench.tile->onPermitted();
        if (c.otherUploading)
            bench.providers.sending.setSending(true);
        // Destroying the tile is the step under test; no finish callback is played.
        bench.tile.reset();
        EXPECT_EQ(bench.providers.sending.sending(), c.sendingAfter);
    }
}

TEST(DeviceTile, RefusesWhileAnotherUploadRuns)
{
    TileBench bench;
    bench.providers.sending.setFiles({{"a.txt", "aaaaaaaa", bench.file("a.txt")}});
    // With another upload already running, send refuses before recording a start, leaves the tile
    // idle and warns with kind 2.
    bench.providers.sending.setSending(true);
    bench.tile->send();
    EXPECT_TRUE(bench.started.isEmpty());
    EXPECT_FALSE(bench.tile->busy());
    ASSERT_EQ(bench.toasts.size(), 1);
    EXPECT_EQ(bench.toasts[0].text, "Already sending file to a device!");
    EXPECT_EQ(bench.toasts[0].kind, 2);
}

TEST(DeviceTile, CancelledPickerChangesNothing)
{
    // No attachment on Android sends the tile to the platform's pickFiles. The simulated pick
    // returns nothing, which acts as a cancel.
    TileBench bench(PlatformKind::Android);
    bench.tile->send();
    EXPECT_TRUE(bench.sim.platform->calls().contains("pickFiles"));
    EXPECT_TRUE(bench.started.isEmpty());
    EXPECT_TRUE(bench.toasts.isEmpty());
    EXPECT_FALSE(bench.tile->busy());
}

TEST(DeviceTile, PickedFilesAreSentInOrderWithSixCharacterIds)
{
    TileBench bench(PlatformKind::Android);
    const QStringList paths{bench.file("one.jpg"), bench.file("two.pdf"), bench.file("three.txt")};
    // Picked files keep the picker's order and get 6-character ids, unlike the 8-character ids of
    // dropped attachments.
    bench.sim.platform->setPickedFiles(paths);
    bench.tile->send();
    ASSERT_EQ(bench.started.size(), 1);
    const QList<OvraFile> sent = bench.started[0];
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].name, "one.jpg");
    EXPECT_EQ(sent[1].name, "two.pdf");
    EXPECT_EQ(sent[2].name, "three.txt");
    for (const OvraFile& file : sent)
        EXPECT_EQ(file.id.size(), 6);
    EXPECT_NE(sent[0].id, sent[1].id);
    // A pick is for this send only; nothing becomes attached.
    EXPECT_TRUE(bench.providers.sending.files().isEmpty());
}

TEST(DeviceTile, DesktopAsksTheWindowsDialogAndSendsItsAnswer)
{
    TileBench bench(PlatformKind::Linux);
    // On a desktop without an attachment, send only emits pickerWanted and waits for sendPicked.
    // An empty answer starts nothing, and one URL starts a send named after its file.
    QSignalSpy wanted(bench.tile.get(), &DeviceTileModel::pickerWanted);
    bench.tile->send();
    EXPECT_EQ(wanted.size(), 1);
    EXPECT_TRUE(bench.started.isEmpty());
    bench.tile->sendPicked({});
    EXPECT_TRUE(bench.started.isEmpty());
    bench.tile->sendPicked({QUrl::fromLocalFile(bench.file("doc.txt"))});
    ASSERT_EQ(bench.started.size(), 1);
    EXPECT_EQ(bench.started[0][0].name, "doc.txt");
}

TEST(DeviceTile, IosAsksTheKindFirstAndOnlyAPickStartsASend)
{
    TileBench bench(PlatformKind::iOS);
    // When asking for the kind, send emits fileKindWanted and makes no platform call, even with an
    // attachment present.
    bench.tile->setAsksFileKind(true);
    QSignalSpy wanted(bench.tile.get(), &DeviceTileModel::fileKindWanted);
    QSignalSpy chosen(bench.tile.get(), &DeviceTileModel::filesChosen);
    // An attachment cannot happen on a phone; should one be there, the chooser still comes first.
    bench.providers.sending.setFiles({{"a.txt", "aaaaaaaa", bench.file("a.txt")}});
    bench.sim.platform->clearCalls();
    bench.tile->send();
    EXPECT_EQ(wanted.size(), 1);
    EXPECT_TRUE(bench.sim.platform->calls().isEmpty());
    EXPECT_TRUE(bench.started.isEmpty());

    struct Case {
        DeviceTileModel::FileKind kind;
        const char* call;
    };
    // Each kind maps to its own platform call. With an empty pick, filesChosen stays silent and
    // nothing starts.
    for (const Case& c : {Case{DeviceTileModel::Files, "pickFiles"},
                          Case{DeviceTileModel::Images, "pickFromGallery(images)"},
                          Case{DeviceTileModel::Video, "pickFromGallery(video)"}}) {
        SCOPED_TRACE(c.call);
        bench.sim.platform->clearCalls();
        bench.sim.platform->setPickedFiles({});
        bench.tile->chooseFiles(c.kind);
        EXPECT_EQ(bench.sim.platform->calls(), QStringList{c.call});
        EXPECT_EQ(chosen.size(), 0); // cancelled: the chooser stays open
        EXPECT_TRUE(bench.started.isEmpty());
    }

    const QStringList images{bench.file("IMG_1.jpg"), bench.file("IMG_2.jpg")};
    bench.sim.platform->setPickedFiles(images);
    bench.tile->chooseFiles(DeviceTileModel::Images);
    // A non-empty pick emits filesChosen once, starts one send with the images in order, and
    // leaves the tile busy.
    EXPECT_EQ(chosen.size(), 1);
    ASSERT_EQ(bench.started.size(), 1);
    ASSERT_EQ(bench.started[0].size(), 2);
    EXPECT_EQ(bench.started[0][0].name, "IMG_1.jpg");
    EXPECT_EQ(bench.started[0][1].name, "IMG_2.jpg");
    EXPECT_TRUE(bench.tile->busy());
}

TEST(DeviceTile, ChooserAnsweredWhileAnotherUploadRunsIsRefused)
{
    TileBench bench(PlatformKind::iOS);
    bench.tile->setAsksFileKind(true);
    bench.sim.platform->setPickedFiles({bench.file("v.mov")});
    // The busy check also guards chooseFiles, and it gives the same text as send.
    bench.providers.sending.setSending(true);
    bench.tile->chooseFiles(DeviceTileModel::Video);
    EXPECT_TRUE(bench.started.isEmpty());
    ASSERT_EQ(bench.toasts.size(), 1);
    EXPECT_EQ(bench.toasts[0].text, DeviceTileModel::kAlreadySendingText);
}

// Regression: a tile whose services were not running stayed busy for ever.
TEST(DeviceTile, NoServicesMeansTransferFailedNotABusyTile)
{
    TileBench bench;
    // A start that returns false is finished at once as a transfer failure, so the tile ends idle
    // with its toast and the flag stays down.
    bench.servicesRunning = false;
    bench.providers.sending.setFiles({{"a.txt", "aaaaaaaa", bench.file("a.txt")}});
    bench.tile->send();
    EXPECT_FALSE(bench.tile->busy());
    ASSERT_EQ(bench.toasts.size(), 1);
    EXPECT_EQ(bench.toasts[0].text, "Transfer failed.");
    EXPECT_FALSE(bench.providers.sending.sending());
}

TEST(DeviceTile, SpeedProbeOnlyAboveTheThreshold)
{
    // The threshold is 25,000,000 bytes, and only a size strictly above it needs a probe.
    EXPECT_FALSE(DeviceTileModel::needsSpeedProbe(0));
    EXPECT_FALSE(DeviceTileModel::needsSpeedProbe(25'000'000));
    EXPECT_TRUE(DeviceTileModel::needsSpeedProbe(25'000'001));
    // 5,000,000 bytes in 2000 ms is 2,500,000 bytes per second.
    EXPECT_EQ(speedometer::SpeedEstimate::fromMilliseconds(2000).estimatedDurationMs(50'000'000), 20'000);
}

TEST(QrPayload, DeviceFormAndFailureText)
{
    // The payload joins name, ip, platform and id, in that order, with " | ".
    EXPECT_EQ(ui::devicePayload("Desk", "192.168.1.20", "Windows", "abc"),
              "Desk | 192.168.1.20 | Windows | abc");
    for (PlatformKind kind : {PlatformKind::Windows, PlatformKind::MacOS, PlatformKind::Linux})
        EXPECT_TRUE(ui::addressFailureText(kind).endsWith("\n\n Also check your Firewall settings."));
    for (PlatformKind kind : {PlatformKind::Android, PlatformKind::iOS})
        EXPECT_TRUE(ui::addressFailureText(kind).endsWith("any VPN is disconnected. "));
}

TEST(QrPayload, CodeHasItsFinderPatterns)
{
    ui::QrCodeItem code;
    code.setText("Desk | 192.168.1.20 | Windows | abc");
    // 21 modules per side is the smallest QR size.
    ASSERT_GE(code.modules(), 21);
    const int n = code.modules();
    // Level L, no quiet zone: the finder's outer ring starts at the very corner, its separator is light.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{n - 1, 0}, std::pair{0, n - 1}, std::pair{3, 3}})
        EXPECT_TRUE(code.module(x, y)) << x << "," << y;
    // (1,1) lies in the light ring inside the top-left finder and (7,7) on its separator, so both
    // must be light.
    EXPECT_FALSE(code.module(7, 7));
    EXPECT_FALSE(code.module(1, 1));
    // Empty text gives no code at all.
    code.setText({});
    EXPECT_EQ(code.modules(), 0);
}

namespace {

// Works like SimulatedContext but pins an address. Its name "Desk", platform "Linux" and id "abc"
// give the payload the tests expect. The HomeModel gets empty hooks.
struct HomeBench {
    explicit HomeBench(PlatformKind kind = PlatformKind::Linux, QString address = "192.168.1.20")
    {
        auto owned = std::make_unique<SimulatedPlatform>(kind, dir.path());
        platform = owned.get();
        RunOptions options;
        options.dataDirectory = dir.path();
        options.address = address;
        context = AppContext::open(options, std::move(owned));
        context->settings().set(settings::Name, QStringLiteral("Desk"));
        context->settings().set(settings::DevicePlatform, QStringLiteral("Linux"));
        context->settings().set(settings::Id, QStringLiteral("abc"));
        home = std::make_unique<HomeModel>(*context, providers, HomeModel::Hooks{});
    }

    // Builds count local-file URLs named prefix0.txt, prefix1.txt and so on inside the bench
    // directory.
    QList<QUrl> urls(int count, const QString& prefix)
    {
        QList<QUrl> list;
        for (int i = 0; i < count; ++i)
            list.append(QUrl::fromLocalFile(dir.file(prefix + QString::number(i) + ".txt")));
        return list;
    }

    test::TempDataDir dir;
    SimulatedPlatform* platform = nullptr;
    std::unique_ptr<AppContext> context;
    Providers providers;
    std::unique_ptr<HomeModel> home;
};

} // namespace

TEST(HomeModel, DropsAttachUpToFourFilesInAll)
{
    struct Case {
        const char* name;
        int attached;
        int dropped;
        bool accepted;
        int after;
    };
    // A drop is taken only when the current attachment plus the drop is at most four, and a taken
    // drop replaces the attachment. So 2 on 2 makes 4 and leaves 2 files, while 2 on 3 makes 5 and
    // keeps the old 3.
    const Case cases[] = {
        {"four on none", 0, 4, true, 4},
        {"five on none", 0, 5, false, 0},
        {"two on two replaces them", 2, 2, true, 2},
        {"two on three", 3, 2, false, 3},
        {"one", 0, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeBench bench;
        if (c.attached > 0)
            ASSERT_TRUE(bench.home->dropFiles(bench.urls(c.attached, "old")));
        EXPECT_EQ(bench.home->dropFiles(bench.urls(c.dropped, "new")), c.accepted);
        const QList<OvraFile> files = bench.providers.sending.files();
        ASSERT_EQ(files.size(), c.after);
        if (c.accepted) {
            // A taken drop shows its own files first, each with an 8-character id.
            EXPECT_EQ(files[0].name, "new0.txt");
            EXPECT_EQ(files[0].id.size(), 8);
        }
    }
}

TEST(HomeModel, PhonesIgnoreDrops)
{
    HomeBench bench(PlatformKind::Android);
    // On a phone a drop reports success yet attaches nothing.
    EXPECT_TRUE(bench.home->dropFiles(bench.urls(2, "f")));
    EXPECT_TRUE(bench.providers.sending.files().isEmpty());
}

TEST(HomeModel, ClearEmptiesTheAttachment)
{
    HomeBench bench;
    bench.home->dropFiles(bench.urls(2, "f"));
    // The spy starts after the drop, so the single signal is the clear's own.
    QSignalSpy changed(bench.home.get(), &HomeModel::filesChanged);
    bench.home->clearFiles();
    EXPECT_EQ(bench.home->fileCount(), 0);
    EXPECT_EQ(changed.size(), 1);
}

TEST(HomeModel, PayloadAndTheAddressFailure)
{
    HomeBench good;
    EXPECT_EQ(good.home->qrPayload(), "Desk | 192.168.1.20 | Linux | abc");
    EXPECT_FALSE(good.home->addressFailed());
    HomeBench failed(PlatformKind::Linux, "127.0.0.1");
    EXPECT_TRUE(failed.home->addressFailed());
}

// A pinned address (--address) is this device's address whatever the platform reports, even
// none at all: the code carries it and the failure text never shows.
TEST(HomeModel, APinnedAddressIsTheCodesAddressOnEveryPlatform)
{
    // Every platform is tried with every connectivity. The platform's wifi address and interfaces
    // are removed, so only the pin can supply the payload's second field.
    for (PlatformKind kind : {PlatformKind::Android, PlatformKind::iOS, PlatformKind::MacOS,
                              PlatformKind::Windows, PlatformKind::Linux}) {
        for (ConnectivityKind link : {ConnectivityKind::Wifi, ConnectivityKind::Ethernet,
                                      ConnectivityKind::Mobile, ConnectivityKind::None}) {
            SCOPED_TRACE(platformText(kind).toStdString() + " on " + connectivityText(link).toStdString());
            test::TempDataDir dir;
            RunOptions options;
            options.dataDirectory = dir.path();
            options.address = QStringLiteral("127.0.0.7");
            options.simulatedPlatform = kind;
            // Here open builds the simulated platform itself from options.simulatedPlatform, and
            // the dynamic_cast reaches it to change its network.
            auto context = AppContext::open(options);
            auto& platform = dynamic_cast<SimulatedPlatform&>(context->platform());
            platform.setConnectivity(link);
            platform.setWifiIpv4(std::nullopt);
            platform.setInterfaces({});
            context->settings().set(settings::Name, QStringLiteral("Phone"));
            Providers providers;
            HomeModel home(*context, providers, HomeModel::Hooks{});
            EXPECT_FALSE(home.addressFailed());
            EXPECT_EQ(home.qrPayload().split(" | ").value(1), "127.0.0.7");
        }
    }
}

TEST(HomeModel, StorageNotePerPlatform)
{
    // A missing or empty path gives "Loading...". Android adds a gallery line to the path, and iOS
    // shows fixed text whatever the path.
    EXPECT_EQ(HomeModel::storageNoteFor(PlatformKind::Linux, std::nullopt), "Loading...");
    EXPECT_EQ(HomeModel::storageNoteFor(PlatformKind::Windows, QString()), "Loading...");
    EXPECT_EQ(HomeModel::storageNoteFor(PlatformKind::Linux, "/home/u/Downloads/Ovra"),
              "Files are stored in\n/home/u/Downloads/Ovra");
    EXPECT_EQ(HomeModel::storageNoteFor(PlatformKind::Android, "/storage/Ovra"),
              "Files are stored in\n/storage/Ovra\nImages and videos are saved directly to gallery.");
    EXPECT_EQ(HomeModel::storageNoteFor(PlatformKind::iOS, "/x"),
              "Images and videos are saved to gallery.\nOther files must be stored manually.");
}

TEST(HomeModel, ReceiveProgressFollowsTheStreamAndRestartsPerFile)
{
    HomeBench bench;
    bench.providers.receiving.setCurrentFile(QStringLiteral("a.bin"));
    EXPECT_TRUE(bench.home->receiving());
    // progressSink is static and reaches the model asynchronously, hence the wait. Naming a new
    // current file resets the progress to 0.
    ProgressService::progressSink(0.5);
    ASSERT_TRUE(test::waitUntil([&] { return bench.home->receiveProgress() == 0.5; }));
    bench.providers.receiving.setCurrentFile(QStringLiteral("b.bin"));
    EXPECT_EQ(bench.home->receiveProgress(), 0);
    EXPECT_EQ(bench.home->receivingFile(), "b.bin");
}

TEST(FileSelection, MissingPickedFileGivesNothingAndIsLogged)
{
    HomeBench bench;
    // A path that no longer exists yields no file, and an empty list yields none either.
    const auto files = ui::selectFiles({bench.dir.file("gone.txt")}, bench.context->log());
    EXPECT_TRUE(files.isEmpty());
    EXPECT_TRUE(ui::selectFiles({}, bench.context->log()).isEmpty());
}

TEST(FileSelection, DroppedNamesFollowThePlatformsLastSeparator)
{
    struct Case {
        PlatformKind kind;
        QString path;
        QString name;
    };
    // The name is what follows the last separator. On Windows both "/" and "\" count, elsewhere
    // only "/". The path is kept as given, and the id has kDroppedIdLength characters.
    const Case cases[] = {
        {PlatformKind::Linux, "/home/u/a.txt", "a.txt"},
        {PlatformKind::Linux, "plain", "plain"},
        // A backslash is an ordinary character of a file name here.
        {PlatformKind::Linux, "/home/u/odd\\name.txt", "odd\\name.txt"},
        {PlatformKind::MacOS, "/Users/u/Desktop/b c.pdf", "b c.pdf"},
        {PlatformKind::Windows, "C:\\Users\\u\\b.txt", "b.txt"},
        {PlatformKind::Windows, "\\\\server\\share\\c.zip", "c.zip"},
        // What a file URL of a Windows drive gives back as a path.
        {PlatformKind::Windows, "/C:/Users/u/d.txt", "d.txt"},
        {PlatformKind::Windows, "/C:\\Users\\u/mixed\\e.txt", "e.txt"},
        {PlatformKind::Windows, "f.txt", "f.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto files = ui::genFiles({c.path}, c.kind);
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(files[0].name, c.name);
        EXPECT_EQ(files[0].path, c.path);
        EXPECT_EQ(files[0].id.size(), ui::kDroppedIdLength);
    }
}

TEST(HomeScreen, WindowsDropOfABackslashUrlIsNamedAfterTheLastBackslash)
{
    HomeBench bench(PlatformKind::Windows);
    // %5C decodes to a backslash, so the first URL's path uses backslashes after the drive and is
    // named after the last one.
    ASSERT_TRUE(bench.home->dropFiles({QUrl(QStringLiteral("file:///C:%5CUsers%5Cu%5Creport.pdf")),
                                       QUrl::fromLocalFile(QStringLiteral("/C:/Users/u/photo.jpg"))}));
    const auto files = bench.providers.sending.files();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].name, "report.pdf");
    EXPECT_EQ(files[1].name, "photo.jpg");
}

TEST(DiscoveryIndicator, WithoutAutoDiscoverARetryStartsTheNextSweep)
{
    BroadcastChannel<int> progress;
    int sweeps = 0;
    // false turns off auto-discover. The first sweep starts after construction, through the event
    // loop, which is why the count is still 0. Progress values are host numbers, and 255 marks the
    // end of a sweep.
    DiscoveryModel model(false, [&] { ++sweeps; return QFuture<void>(); }, progress);
    EXPECT_EQ(sweeps, 0);
    ASSERT_TRUE(test::waitUntil([&] { return sweeps == 1; }));
    for (int host : {0, 63, 126})
        progress.add(host);
    ASSERT_TRUE(test::waitUntil([&] { return model.host() == 126; }));
    EXPECT_FALSE(model.done());
    model.retry(); // a retry before the end is allowed: it starts another sweep
    EXPECT_EQ(sweeps, 2);
    progress.add(255);
    ASSERT_TRUE(test::waitUntil([&] { return model.done(); }));
    // After draining events no sweep has started on its own, because without auto-discover only
    // retry starts one.
    test::drainEvents();
    EXPECT_EQ(sweeps, 2);
    model.retry();
    EXPECT_FALSE(model.done());
    EXPECT_EQ(sweeps, 3);
}

TEST(DiscoveryIndicator, AutoDiscoverSweepsAgainAfterEachEnd)
{
    BroadcastChannel<int> progress;
    int sweeps = 0;
    DiscoveryModel model(true, [&] { ++sweeps; return QFuture<void>(); }, progress);
    // A 20 ms pause before the next sweep keeps the test short. With auto-discover, retry does
    // nothing.
    model.setPause(20);
    ASSERT_TRUE(test::waitUntil([&] { return sweeps == 1; }));
    model.retry(); // no retry link with continuous discovery
    EXPECT_EQ(sweeps, 1);
    progress.add(255);
    ASSERT_TRUE(test::waitUntil([&] { return model.done(); }));
    ASSERT_TRUE(test::waitUntil([&] { return sweeps == 2; }));
    EXPECT_FALSE(model.done());
}

// Each layout change makes a new indicator while the old one's sweep still runs; the new one
// took that sweep's end for its own and started a second chain of sweeps that never stopped.
TEST(DiscoveryIndicator, AutoDiscoverWaitsForTheEndOfItsOwnSweep)
{
    BroadcastChannel<int> progress;
    std::vector<std::shared_ptr<QPromise<void>>> started;
    // Each sweep's future stays running until the test finishes its promise, so the model can tell
    // its own sweep's end from someone else's 255.
    DiscoveryModel model(true, [&] {
        started.push_back(std::make_shared<QPromise<void>>());
        started.back()->start();
        return started.back()->future();
    }, progress);
    model.setPause(20);
    ASSERT_TRUE(test::waitUntil([&] { return started.size() == 1; }));

    progress.add(255); // another sweep ends while this one runs
    ASSERT_TRUE(test::waitUntil([&] { return model.done(); }));
    // Within 200 ms no new sweep may start, since this model's own future is still running.
    EXPECT_FALSE(test::waitUntil([&] { return started.size() > 1; }, std::chrono::milliseconds(200)));

    progress.add(255); // its own end: first the last address, then the end of the sweep
    // Only once its own future finishes after a 255 does a second sweep start.
    started[0]->finish();
    ASSERT_TRUE(test::waitUntil([&] { return started.size() == 2; }));
    EXPECT_FALSE(model.done());
}
