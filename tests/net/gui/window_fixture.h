#pragma once

#include "app/secure_transport.h"
#include "core/context/app_context.h"
#include "core/device/identity.h"
#include "core/global_state/globals.h"
#include "core/notifications/recording_notification_service.h"
#include "test_support.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace ovra::test {

// The window's instance on 127.0.0.2 (a simulated Linux desktop named "Window PC", received
// files in <data>/received) with what its services need, before anything starts them: the
// sending and the receiving window tests each put their own part on top.
struct WindowFixture {
    TempDataDir dir;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<RecordingNotificationService> notifications;
    std::unique_ptr<SecureTransport> tls;

    WindowFixture()
    {
        RunOptions options;
        options.dataDirectory = dir.path();
        options.address = QStringLiteral("127.0.0.2");
        options.simulatedPlatform = PlatformKind::Linux;
        context = AppContext::open(options);
        _setup(context->platform(), context->settings());
        context->settings().set(settings::Name, QStringLiteral("Window PC"));
        QDir().mkpath(dir.file("received"));
        context->settings().set(settings::StoragePath, dir.file("received"));
        notifications = std::make_unique<RecordingNotificationService>(PlatformKind::Linux);
        tls = std::make_unique<SecureTransport>(*context);
    }

    // Once the services are gone: what still listens is told to stop and given the time to.
    static void stopListeners()
    {
        killStream().add(true);
        drainEvents();
    }

    // A file of `size` bytes in the data folder.
    QString file(const QString& name, qint64 size) const
    {
        const QString path = dir.file(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray(size, 'y'));
        return path;
    }
};

} // namespace ovra::test
