#include <gtest/gtest.h>

#include "core/context/app_context.h"
#include "app/deployment_config.h"
#include "app/secure_transport.h"
#include "core/device/identity.h"
#include "core/global_state/globals.h"
#include "core/notifications/recording_notification_service.h"
#include "test_support.h"
#include "ui/gui_context.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <memory>

using namespace ovra;

namespace {

bool accepts(quint16 port);

// Receiver, speed server, fallback discovery, permission server, message channel.
bool allListen()
{
    for (quint16 port : {9091, 9092, 9093, 9094, 25678}) {
        if (!accepts(port))
            return false;
    }
    return true;
}

bool accepts(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.2"), port);
    const bool connected = test::waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; },
                                           std::chrono::seconds(2));
    socket.abort();
    return connected;
}

} // namespace

// The restart host throws the shell away (its owner is deleted later, as a Loader does) and
// builds a new one whose home page starts the services at once. The old servers still held
// the ports then, so the new ones failed to bind and the instance was left with none.
TEST(WindowRestart, ServersListenAgainAfterTheShellIsRebuilt)
{
    test::TempDataDir dir;
    RunOptions options;
    options.dataDirectory = dir.path();
    options.address = QStringLiteral("127.0.0.2");
    options.simulatedPlatform = PlatformKind::Linux;
    auto context = AppContext::open(options);
    _setup(context->platform(), context->settings());
    RecordingNotificationService notifications(PlatformKind::Linux);
    SecureTransport tls(*context);
    GuiContext gui(*context, app::LinkSettings{}, false, &notifications, &tls);

    auto* first = new QObject;
    gui.createShell(first);
    gui.startNetworkServices();
    ASSERT_TRUE(test::waitUntil([] { return allListen(); }));

    first->deleteLater();
    auto second = std::make_unique<QObject>();
    gui.createShell(second.get());
    gui.startNetworkServices();
    test::drainEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    test::drainEvents();
    EXPECT_TRUE(test::waitUntil([] { return allListen(); }, std::chrono::seconds(10)));
    second.reset();
    killStream().add(true);
    test::drainEvents();
}
