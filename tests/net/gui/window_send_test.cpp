#include <gtest/gtest.h>

#include "providers/providers.h"
#include "ui/gui_context.h"
#include "ui/home/device_tile_model.h"
#include "ui/home/home_model.h"
#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>

#include <memory>

using namespace ovra;
using ovra::ui::DeviceTileModel;
using ovra::ui::HomeModel;

namespace {

// The window on 127.0.0.2 as its home screen runs it: the shell, its services, the home model.
struct Window {
    // base is declared first, so its context and transport outlive the GuiContext and everything
    // owned below it.
    test::WindowFixture base;
    std::unique_ptr<GuiContext> gui;
    // owner is declared after gui, so it and its remaining children, such as the home model and
    // tiles, are destroyed before the GuiContext.
    QObject owner;
    Shell* shell = nullptr;
    HomeModel* home = nullptr;

    Window()
    {
        // With discovery off, the device lists hold only the devices the tests add.
        base.context->settings().set(settings::AutoDiscover, false);
        gui = std::make_unique<GuiContext>(*base.context, app::LinkSettings{}, false,
                                           base.notifications.get(), base.tls.get());
        shell = gui->createShell(&owner);
        gui->startNetworkServices();
        // The permission server appearing in globals() is taken as the sign that the services are
        // up before the home model is built.
        EXPECT_TRUE(test::waitUntil([] { return bool(globals().permissionServer); }));
        home = gui->createHome(&owner);
    }

    ~Window()
    {
        // The services go first, while what they use still exists.
        delete shell;
        // The shell was deleted on the line above, so its services are gone before leftover
        // listeners are told to stop.
        test::WindowFixture::stopListeners();
    }

    QString file(const QString& name, qint64 size) { return base.file(name, size); }
};

// A receiving `ovra serve` on 127.0.0.3 that accepts every request.
class Receiver {
public:
    Receiver()
    {
        QDir().mkpath(m_dir.file("in"));
        // --accept all answers every request itself, so no prompt is needed; files go to the "in"
        // folder.
        m_process.start(qEnvironmentVariable("OVRA_BINARY"),
                        {"--data-dir", m_dir.path(), "--address", "127.0.0.3", "serve", "--accept",
                         "all", "--name", "Receiver", "--storage", m_dir.file("in")});
        m_process.waitForStarted(10000);
    }
    ~Receiver()
    {
        // The serve command does not end on its own, so it is always killed.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // The message channel and the permission server answer (they start after the receiver).
    bool ready()
    {
        // Both ports must accept within 200 ms each in the same round, or the whole check is
        // retried, for up to 30 s.
        return test::waitUntil([] {
            for (quint16 port : {quint16(25678), quint16(9094)}) {
                QTcpSocket probe;
                probe.connectToHost(QStringLiteral("127.0.0.3"), port);
                if (!probe.waitForConnected(200))
                    return false;
            }
            return true;
        }, std::chrono::seconds(30));
    }
    QString stored(const QString& name) const { return m_dir.file("in/" + name); }
    // Reads only standard output, QProcess's default read channel.
    QString output() { return QString::fromUtf8(m_process.readAll()); }

private:
    test::TempDataDir m_dir;
    QProcess m_process;
};

struct Toasts {
    QStringList texts;
    // The toast's int argument is ignored; only the texts are kept, in order.
    void follow(DeviceTileModel* tile)
    {
        QObject::connect(tile, &DeviceTileModel::toast, tile,
                         [this](const QString& text, int) { texts.append(text); });
    }
};

} // namespace

TEST(WindowSend, ATileSendsTheAttachedFilesToARealReceiver)
{
    Window window;
    Receiver receiver;
    ASSERT_TRUE(receiver.ready()) << receiver.output().toStdString();
    Providers& providers = window.gui->shownProviders();
    const OvraDevice peer{"Receiver", "127.0.0.3", "receiver-id", "Linux"};
    providers.main.addDevice(peer.id, peer);
    const QList<OvraFile> attached{{"notes.txt", "notes001", window.file("notes.txt", 300'000)}};
    providers.sending.setFiles(attached);

    // The tile is parented to the window's owner, so it is destroyed with the other children.
    DeviceTileModel* tile = window.home->createTile(&window.owner);
    tile->setDevice(peer);
    Toasts toasts;
    toasts.follow(tile);
    tile->send();
    // The tile is busy as soon as send returns, before any network work has happened.
    EXPECT_TRUE(tile->busy());
    ASSERT_TRUE(test::waitUntil([&] { return !toasts.texts.isEmpty(); }, std::chrono::seconds(60)));
    // Exactly one toast, "Finished!"; the receiver's output is printed when this does not hold.
    EXPECT_EQ(toasts.texts, QStringList{"Finished!"}) << receiver.output().toStdString();
    EXPECT_FALSE(tile->busy());
    EXPECT_FALSE(providers.sending.sending());
    // A completed send leaves the attached list as it was.
    EXPECT_EQ(providers.sending.files(), attached);
    QFile stored(receiver.stored("notes.txt"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The stored copy has the full 300,000 bytes.
    EXPECT_EQ(stored.size(), 300'000);
}

TEST(WindowSend, AnUnreachablePeerLeavesTheList)
{
    Window window;
    Providers& providers = window.gui->shownProviders();
    const OvraDevice gone{"Gone", "127.0.0.9", "gone-id", "Windows"};
    providers.main.addDevice(gone.id, gone);
    providers.sending.setFiles({{"notes.txt", "notes001", window.file("notes.txt", 10)}});
    DeviceTileModel* tile = window.home->createTile(&window.owner);
    tile->setDevice(gone);
    Toasts toasts;
    toasts.follow(tile);
    tile->send();
    ASSERT_TRUE(test::waitUntil([&] { return !toasts.texts.isEmpty(); }, std::chrono::seconds(60)));
    EXPECT_EQ(toasts.texts, QStringList{"Failed to connect."});
    EXPECT_FALSE(tile->busy());
    // A failed connection removes the device from the main provider.
    EXPECT_FALSE(providers.main.device(gone.id).has_value());
}
