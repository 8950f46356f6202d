#include "core/device/identity.h"

#include "services/random_names.h"

#include <QUuid>

namespace ovra {

namespace {

QString nameFor(const Platform& platform)
{
    switch (platform.kind()) {
    case PlatformKind::Windows:
        // Windows machine names are often asset tags; a friendly random name reads better.
        return generateRandomName();
    case PlatformKind::Android:
    case PlatformKind::iOS:
    case PlatformKind::MacOS:
    case PlatformKind::Linux:
        return platform.deviceName();
    }
    throw PlatformError("Unsupported platform");
}

} // namespace

QMap<QString, QString> _setup(const Platform& platform, settings::Settings& settings)
{
    try {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString name = nameFor(platform);
        if (name.isEmpty())
            name = QStringLiteral("Unknown");
        const QString platformName = platformText(platform.kind());

        // In this order; a refused write ends identity creation like any other failure.
        if (!settings.set(settings::Name, name) || !settings.set(settings::Id, id)
            || !settings.set(settings::DevicePlatform, platformName)
            || !settings.set(settings::DeviceModel, name))
            return {};
        return {{QStringLiteral("name"), name},
                {QStringLiteral("platform"), platformName},
                {QStringLiteral("id"), id}};
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace ovra
