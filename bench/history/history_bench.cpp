// How long the transfer history page takes to open on a history of many entries, against a
// short history measured in the same run: until the list is loaded, until its first frame, and
// until the rows in view show their sizes (the look-ups done). Prints milliseconds and ratios.
#include "core/context/app_context.h"
#include "platform/simulated/simulated_platform.h"
#include "ui/gui_context.h"
#include "ui/misc/transfer_history_model.h"
#include "wrapper/wrapper_init.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace ovra;
using ovra::ui::TransferHistoryModel;

namespace {

// The median of five openings is the third smallest, at index 2 once sorted.
constexpr int kRounds = 5;
// Even entries cycle through these 64 files, so entry 130 names file2.jpg (130 % 64 = 2); each
// file holds 1500 + i bytes, from 1500 to 1563.
constexpr int kRealFiles = 64;
// Two minutes per wait; when spinUntil gives up, openOnce stops the program with qFatal.
constexpr qint64 kWaitLimitMs = 120'000;

struct Timing {
    double loadedMs = 0;      // the model holds the history
    double paintedMs = 0;     // first frame of the list
    double settledMs = 0;     // the rows in view show their sizes, and a frame of that
};

// A history.clog of `entries` members; every other one names a file that exists.
void writeHistory(const QString& supportDirectory, int entries)
{
    const QString received = supportDirectory + QStringLiteral("/received");
    QDir().mkpath(received);
    for (int i = 0; i < kRealFiles; ++i) {
        QFile file(received + QStringLiteral("/file%1.jpg").arg(i));
        // Existing files are kept, so later calls only rewrite the history, not the received
        // files; a file that cannot be opened is skipped.
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write(QByteArray(1500 + i, 'x'));
    }
    // An ordered object keeps insertion order, so the members appear as id0, id1, and so on.
    nlohmann::ordered_json history = nlohmann::ordered_json::object();
    for (int i = 0; i < entries; ++i) {
        const std::string id = "id" + std::to_string(i);
        // Odd entries name a gone%1.png that is never created: i = 3 gives gone3.png, i = 4 gives
        // file4.jpg.
        const QString path = i % 2 == 0 ? received + QStringLiteral("/file%1.jpg").arg(i % kRealFiles)
                                        : received + QStringLiteral("/gone%1.png").arg(i);
        history[id] = {{"name", QFileInfo(path).fileName().toStdString()},
                       {"id", id},
                       {"path", path.toStdString()},
                       {"timestamp", "03:04 on 05/06/2023"}};
    }
    QDir().mkpath(supportDirectory + QStringLiteral("/telemetry"));
    // This is the path LogService::historyPath reads; Truncate makes a short history fully replace
    // a longer one from the previous side.
    QFile file(supportDirectory + QStringLiteral("/telemetry/history.clog"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the history fixture");
    file.write(QByteArray::fromStdString(history.dump()));
}

template <typename Predicate>
bool spinUntil(Predicate done)
{
    QElapsedTimer limit;
    limit.start();
    // The predicate is checked before any events run, so a condition that already holds returns at
    // once; each pass runs events for at most 5 ms.
    while (!done()) {
        if (limit.elapsed() > kWaitLimitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool rowsInViewSettled(QQuickItem* list, TransferHistoryModel* model)
{
    const int count = model->rowCount();
    int checked = 0;
    // Only the first eight rows are checked, as the rows in view; an empty model counts as settled
    // at once.
    for (int row = 0; row < count && checked < 8; ++row, ++checked) {
        if (model->data(model->index(row), TransferHistoryModel::FileStateRole).toInt()
            == TransferHistoryModel::Checking)
            return false;
    }
    Q_UNUSED(list);
    return true;
}

Timing openOnce(QQmlEngine& engine)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Ovra.Ui\nWindow { width: 400; height: 800; visible: true\n"
                      "  TransferHistoryPage { objectName: \"page\"; anchors.fill: parent } }",
                      QUrl(QStringLiteral("qrc:/bench/history_window.qml")));
    // The clock starts before create, so every time includes building the page, and the three
    // times are cumulative from one start.
    QElapsedTimer clock;
    clock.start();
    // root owns the window and destroys it on return, so each call opens a fresh page.
    std::unique_ptr<QObject> root(component.create());
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window)
        qFatal("cannot open the page: %s", qPrintable(component.errorString()));
    auto* page = window->findChild<QQuickItem*>(QStringLiteral("page"));
    auto* model = page->property("history").value<TransferHistoryModel*>();
    auto* list = page->findChild<QQuickItem*>(QStringLiteral("historyList"));
    Timing timing;
    if (!spinUntil([&] { return !model->loading(); }))
        qFatal("the history did not load");
    timing.loadedMs = clock.nsecsElapsed() / 1e6;
    // grabWindow renders a frame before it returns, so the time after it covers the first frame.
    window->grabWindow();
    timing.paintedMs = clock.nsecsElapsed() / 1e6;
    if (!spinUntil([&] { return rowsInViewSettled(list, model); }))
        qFatal("the rows in view were never looked up");
    window->grabWindow();
    timing.settledMs = clock.nsecsElapsed() / 1e6;
    return timing;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // This must be set before QGuiApplication is constructed, so that Qt Quick draws with the
    // software renderer named in the printout.
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"entries", "Entries of the long history.", "N", "10000"});
    parser.addOption({"baseline", "Entries of the baseline history.", "N", "100"});
    parser.process(app);
    // A value that is not a number reads as 0.
    const int entries = parser.value("entries").toInt();
    const int baseline = parser.value("baseline").toInt();

    // The temporary directory serves as both the context's data directory and the fixture's
    // support directory; the size check after each read confirms the two agree.
    QTemporaryDir dir;
    auto simulated = std::make_unique<SimulatedPlatform>(PlatformKind::Linux, dir.path());
    RunOptions options;
    options.dataDirectory = dir.path();
    auto context = AppContext::open(options, std::move(simulated));
    GuiContext gui(*context, {}, false);
    // Installed for all openings and removed before gui goes out of scope.
    GuiContext::install(&gui);
    QQmlEngine engine;
    prepareWindow(engine);

    // Alternating rounds, so that a warming cache or a busy machine favours neither side.
    std::vector<double> read[2], loaded[2], painted[2], settled[2];
    const int sizes[2] = {baseline, entries};
    // The result is discarded.
    openOnce(engine);  // the first opening also compiles the page's QML
    for (int round = 0; round < kRounds; ++round) {
        for (int side = 0; side < 2; ++side) {
            // Sides alternate, so the fixture is rewritten before every opening.
            writeHistory(dir.path(), sizes[side]);
            QElapsedTimer clock;
            clock.start();
            // Times LogService's own read of the history file, apart from the page.
            const auto history = context->log().getTransferHistory();
            read[side].push_back(clock.nsecsElapsed() / 1e6);
            if (!history || history.value().size() != sizes[side])
                qFatal("the fixture did not read back");
            const Timing t = openOnce(engine);
            loaded[side].push_back(t.loadedMs);
            painted[side].push_back(t.paintedMs);
            settled[side].push_back(t.settledMs);
        }
    }
    GuiContext::install(nullptr);

    std::printf("history page, median of %d openings (offscreen, software renderer)\n", kRounds);
    std::printf("%-28s %12s %12s %8s\n", "", QByteArray::number(baseline).append(" entries").constData(),
                QByteArray::number(entries).append(" entries").constData(), "ratio");
    // values points to two vectors: values[0] for the baseline and values[1] for the long history.
    // For example, 2.0 ms against 50.0 ms prints 25.00x; max(base, 0.001) keeps a zero baseline
    // from dividing by zero.
    const auto line = [](const char* what, const std::vector<double>* values) {
        const double base = median(values[0]);
        const double many = median(values[1]);
        std::printf("%-28s %9.1f ms %9.1f ms %7.2fx\n", what, base, many, many / std::max(base, 0.001));
    };
    line("history read (LogService)", read);
    line("loaded", loaded);
    line("first frame", painted);
    line("rows in view show sizes", settled);
    return 0;
}
