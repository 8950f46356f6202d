/*
 * Renders one named page of the window over fixture data and saves it as a PNG. takeScreenshot
 * lets prepareSample put files and log entries into the scratch store, and loads the stage QML
 * with the page name. It then pushes fixture state into the providers with showSample and a
 * painted camera frame with showScannerSample. Next it polls the stage's ready property, then
 * grabs the window until two pictures in a row match or a time limit passes. Each helper branches
 * on the page string and does nothing for a page it does not know.
 */
#include "wrapper/screenshot.h"

#include "core/device/identity.h"
#include "core/file_transfer/progress_service.h"
#include "providers/providers.h"
#include "ui/dialogs/gui_prompter.h"
#include "ui/ui_init.h"
#include "ui/gui_context.h"
#include "ui/home/qr_code_item.h"
#include "ui/home/qr_payload.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickView>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace ovra {

namespace {

using namespace std::chrono_literals;

// How long a page may take to reach its state (onboarding alone spends 3 s on its intro).
constexpr auto kReadyTimeout = 20s;
// Pictures are compared this often; two equal ones in a row mean the animations are over.
constexpr auto kFrameInterval = 200ms;
// Pages with an endless animation never settle; they are taken after this long.
constexpr auto kSettleLimit = 4s;

// Dialog pages go through the prompter. Home and share pages get two fixture devices in the main
// provider, and some pages also get files, text or a receive in progress. The tests below are not
// exclusive: share-files, for example, gets both the devices and the file list.
void showSample(GuiContext& gui, const QString& page)
{
    if (page == QLatin1String("request-dialog"))
        gui.prompter()->askTransfer(TransferRequest{QStringLiteral("Pixel 8"), 3,
                                                    QStringLiteral("sample-device")},
                                    [](TransferDecision) {});
    else if (page == QLatin1String("text-dialog"))
        gui.prompter()->showTextReceived(
            QStringLiteral("Pixel 8 | http://example.org/ovra/shared-notes"));

    // The home pages show fixture devices, a file on its way in, or attached files.
    Providers& providers = gui.shownProviders();
    if (page == QLatin1String("home-devices") || page == QLatin1String("home-receiving")
        || page == QLatin1String("home-attached") || page.startsWith(QLatin1String("share-"))) {
        providers.main.addDevice(QStringLiteral("sample-desk"),
                                 {QStringLiteral("Desk"), QStringLiteral("192.168.1.20"),
                                  QStringLiteral("sample-desk"), QStringLiteral("Windows")});
        providers.main.addDevice(QStringLiteral("sample-pixel"),
                                 {QStringLiteral("Pixel 8"), QStringLiteral("192.168.1.21"),
                                  QStringLiteral("sample-pixel"), QStringLiteral("Android")});
    }
    if (page == QLatin1String("share-files")) {
        const QString folder = gui.context().supportDirectory() + QStringLiteral("/Shared/");
        // The last one was never there: its tile shows "Import failed".
        const QStringList names = {QStringLiteral("holiday.jpg"), QStringLiteral("notes.txt"),
                                   QStringLiteral("slides.pdf")};
        QList<OvraFile> files;
        for (const QString& name : names)
            files.append({name, QStringLiteral("sample-") + name, folder + name});
        // prepareSample's share-files branch writes only the first three names into this same
        // Shared folder, so this fourth path points at nothing.
        files.append({QStringLiteral("gone.mp4"), QStringLiteral("sample-gone"), folder + QStringLiteral("gone.mp4")});
        providers.shareIntent.setFiles(files);
    } else if (page == QLatin1String("share-text")) {
        providers.shareIntent.setText(
            QStringLiteral("Dinner at eight? The menu is at https://example.org/menu"));
    }
    if (page == QLatin1String("home-receiving")) {
        providers.receiving.setCurrentFile(QStringLiteral("holiday-video.mp4"));
        // Progress is fed through the service's static sink, not set on the receiving provider.
        ProgressService::progressSink(0.6);
    }
    if (page == QLatin1String("home-attached")) {
        providers.sending.setFiles({{QStringLiteral("report.pdf"), QStringLiteral("sample01"),
                                     QStringLiteral("/tmp/report.pdf")},
                                    {QStringLiteral("photo.jpg"), QStringLiteral("sample02"),
                                     QStringLiteral("/tmp/photo.jpg")}});
    }
}

// What the scanner's camera would see: another device's code on a screen, slightly off-centre,
// on a dim desk.
QImage scannerFixture()
{
    ui::QrCodeItem code;
    code.setText(ui::devicePayload(QStringLiteral("Desk"), QStringLiteral("192.168.1.20"),
                                   QStringLiteral("Windows"), QStringLiteral("sample-desk")));
    // A portrait 720 by 1280 frame; the light 440 px square at (150, 420) is the other device's
    // screen.
    QImage picture(720, 1280, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient desk(0, 0, 720, 1280);
    desk.setColorAt(0, QColor(0x4a, 0x44, 0x3c));
    desk.setColorAt(1, QColor(0x1f, 0x1c, 0x19));
    painter.fillRect(picture.rect(), desk);
    const QRectF screen(150, 420, 440, 440);
    painter.fillRect(screen, QColor(0xf4, 0xf4, 0xf0));
    const int modules = code.modules();
    if (modules > 0) {
        // Each module gets an equal square inside a 30 px margin. With 29 modules, cell = (440 -
        // 60) / 29 ≈ 13.1 px, so the code spans 380 px. With no modules, the screen stays blank.
        const qreal cell = (screen.width() - 60) / modules;
        for (int y = 0; y < modules; ++y)
            for (int x = 0; x < modules; ++x)
                if (code.module(x, y))
                    painter.fillRect(QRectF(screen.x() + 30 + x * cell, screen.y() + 30 + y * cell, cell, cell),
                                     QColor(0x18, 0x18, 0x18));
    }
    return picture;
}

void showScannerSample(QQuickItem* stage, const QString& page)
{
    if (page != QLatin1String("scanner") && page != QLatin1String("scanner-error"))
        return;
    // The scanner model is reached through the page item's objectName and its scanner property; if
    // either is missing, the page is left as loaded.
    auto* scannerPage = stage->findChild<QQuickItem*>(QStringLiteral("qrScannerPage"));
    auto* scanner = scannerPage ? scannerPage->property("scanner").value<ui::ScannerModel*>() : nullptr;
    if (!scanner)
        return;
    scanner->showFixture(scannerFixture());
    if (page == QLatin1String("scanner-error")) {
        // Held for the picture; a real error clears after a few seconds.
        scanner->setResumeDelay(std::chrono::hours(1));
        scanner->showError();
    }
}

// Received files of every kind for the history page, one of them gone since; and a few log
// entries for the error-log viewer. Screenshots run on a scratch store.
void prepareSample(GuiContext& gui, const QString& page)
{
    auto& log = gui.context().log();
    if (page == QLatin1String("history")) {
        const QString folder = gui.context().supportDirectory() + QStringLiteral("/Downloads/Ovra");
        QDir().mkpath(folder);
        // Sizes range from 0 to 1 500 000 000 bytes. The entry with present false gets a history
        // record at a path where no file is written.
        const struct {
            const char* name;
            qint64 size;
            bool present;
        } files[] = {{"notes.txt", 640, true},          {"Ovra-1.4.apk", 48'200'000, true},
                     {"invoice-march.pdf", 182'000, true}, {"old-trip.mkv", 0, false},
                     {"voice memo.m4a", 3'100, true},    {"birthday.MP3", 5'400'000, true},
                     {"holiday clip.mp4", 1'500'000'000, true}, {"sunset.jpg", 2'450'000, true}};
        for (const auto& sample : files) {
            const QString path = folder + '/' + QString::fromUtf8(sample.name);
            if (sample.present) {
                QFile file(path);
                // Sparse: the sizes are what matters, not the bytes.
                if (file.open(QIODevice::WriteOnly))
                    file.resize(sample.size);
            }
            // Every sample, present or not, goes into the transfer history, with its name passed
            // as both of the first two arguments.
            log.addToTransferHistory(QString::fromUtf8(sample.name), QString::fromUtf8(sample.name), path);
        }
    } else if (page == QLatin1String("share-files")) {
        const QString folder = gui.context().supportDirectory() + QStringLiteral("/Shared");
        QDir().mkpath(folder);
        const struct {
            const char* name;
            qint64 size;
        } files[] = {{"holiday.jpg", 2'450'000}, {"notes.txt", 1'499}, {"slides.pdf", 830}};
        for (const auto& sample : files) {
            QFile file(folder + '/' + QString::fromUtf8(sample.name));
            if (file.open(QIODevice::WriteOnly))
                file.resize(sample.size);
        }
    } else if (page == QLatin1String("error-log")) {
        // Cleared first so the viewer shows exactly these three entries: one at a single moment,
        // one 420 s (7 minutes) later and one 3600 s (1 hour) later.
        log.clearLog();
        const QDateTime at(QDate(2026, 12, 14), QTime(9, 41));
        log.writeToLog({QStringLiteral("DISCOVERY_SERVICE"), QStringLiteral("Connection refused"), at});
        log.writeToLog({QStringLiteral("FILE_TRANSFER_HOST"),
                        QStringLiteral("Disk full while writing holiday clip.mp4"), at.addSecs(420)});
        log.writeToLog({QStringLiteral("FILE_TRANSFER_SEND"), QStringLiteral("Peer went away"),
                        at.addSecs(3600)});
    }
}

} // namespace

// On every failure a message goes to err and the result is false. The view is a local, so it
// closes when the coroutine returns.
QCoro::Task<bool> takeScreenshot(QQmlEngine& engine, GuiContext& gui, GuiOptions options,
                                 QTextStream& err)
{
    auto& settings = gui.context().settings();
    // Pages that name the device need an identity; screenshots run on a scratch store.
    if (settings.get(settings::Id).isEmpty())
        _setup(gui.context().platform(), settings);

    // This runs before the view exists, so the page's first load already sees the files and log
    // entries. An exception from the store ends the run.
    try {
        prepareSample(gui, options.page);
    } catch (const std::exception& error) {
        err << "ovra: cannot prepare the sample: " << error.what() << "\n";
        co_return false;
    }

    QQuickView view(&engine, nullptr);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    // Initial properties must be set before setSource to reach the root object at creation, so the
    // stage knows its page from the start.
    view.setInitialProperties({{QStringLiteral("page"), options.page}});
    view.resize(options.size);
    view.setSource(QUrl(QString::fromLatin1(ui::kStageQml)));
    // A load that ends in QML errors reports each one and gives up before anything is shown.
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError& error : view.errors())
            err << error.toString() << "\n";
        co_return false;
    }
    view.show();
    QQuickItem* stage = view.rootObject();
    // The samples go in after the stage has loaded. showScannerSample in particular needs the root
    // item to find the scanner page.
    showSample(gui, options.page);
    showScannerSample(stage, options.page);
    // Dialog pages have nothing of their own to wait for, so the stage is marked ready here.
    if (options.page == QLatin1String("request-dialog") || options.page == QLatin1String("text-dialog"))
        stage->setProperty("ready", true);

    QElapsedTimer clock;
    clock.start();
    // This is polled every 50 ms; with the 20 s limit, that is at most about 400 checks before
    // giving up.
    while (!stage->property("ready").toBool()) {
        if (clock.elapsed() > std::chrono::milliseconds(kReadyTimeout).count()) {
            err << "ovra: the page \"" << options.page << "\" did not get ready.\n";
            co_return false;
        }
        co_await QCoro::sleepFor(50ms);
    }

    // The clock restarts once the page is ready, so the 4 s limit counts only settling time.
    clock.restart();
    QImage previous = view.grabWindow();
    QImage current;
    for (;;) {
        co_await QCoro::sleepFor(kFrameInterval);
        current = view.grabWindow();
        // Images compare pixel by pixel. A page that stops moving after 1 s breaks after about six
        // grabs. One that never stops is taken, as it is, at the first grab after 4 s.
        if (current == previous || clock.elapsed() > std::chrono::milliseconds(kSettleLimit).count())
            break;
        previous = current;
    }
    // screenshotFile is dereferenced without a check, so the options must carry a file by the time
    // this runs.
    if (!current.save(*options.screenshotFile, "PNG")) {
        err << "ovra: cannot write " << *options.screenshotFile << "\n";
        co_return false;
    }
    co_return true;
}

} // namespace ovra
