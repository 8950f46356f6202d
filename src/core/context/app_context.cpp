/*
 * Chooses the platform for a run and builds AppContext in a fixed order: platform, support
 * directory, store and its two boxes, settings, log service and local address. Each step uses what
 * the earlier ones made. Failures while preparing the folder or opening the store become
 * StartupError, with a message naming the directory. The log's header callback and the settings
 * reporter capture a raw pointer to the context, which owns both of them.
 */
#include "core/context/app_context.h"

#include "platform/linux/linux_platform.h"
#include "platform/simulated/simulated_platform.h"
#include "models/register_record_adapters.h"

#include <QDir>

namespace ovra {

std::unique_ptr<Platform> makePlatform(const RunOptions& options, const CameraMaker& machineCamera)
{
    if (options.simulatedPlatform) {
        // A simulated device still needs a real folder; without --data-dir it gets its own.
        QString dir = options.dataDirectory.value_or(
            QDir::tempPath() + QStringLiteral("/ovra-simulated-") + platformText(*options.simulatedPlatform));
        auto platform = std::make_unique<SimulatedPlatform>(*options.simulatedPlatform,
                                                            QDir(dir).absolutePath());
        // Tests put codes in front of a simulated phone's camera by writing pictures into a
        // folder; without one the phone's scanner uses this machine's camera, if it has one.
        if (const QString folder = qEnvironmentVariable("OVRA_SIMULATED_CAMERA"); !folder.isEmpty())
            platform->simulatedCamera().setFolder(folder);
        else if (machineCamera)
            platform->useCamera(machineCamera());
        platform->wifi().setAnnounceJoins(true);
        // A given address becomes the Wi-Fi address and the only address of a single "sim0"
        // interface.
        if (options.address) {
            platform->setWifiIpv4(*options.address);
            platform->setInterfaces({{QStringLiteral("sim0"), {*options.address}}});
        }
        platform->setPickedFiles(options.pickedFiles);
        return platform;
    }
    return std::make_unique<LinuxPlatform>(
        PlatformOptions{options.dataDirectory, options.address});
}

std::unique_ptr<AppContext> AppContext::open(const RunOptions& options)
{
    // No machine camera is passed here, so a simulated phone without a picture folder gets no
    // camera.
    return open(options, makePlatform(options));
}

std::unique_ptr<AppContext> AppContext::open(const RunOptions& options,
                                             std::unique_ptr<Platform> platform)
{
    // The constructor is private, so the context is made with new rather than make_unique.
    std::unique_ptr<AppContext> context(new AppContext);
    context->m_options = options;
    context->m_platform = std::move(platform);
    context->m_supportDirectory = context->m_platform->applicationSupportDirectory();
    if (context->m_supportDirectory.isEmpty())
        throw StartupError("This device has no application-support directory.");
    if (!QDir().mkpath(context->m_supportDirectory))
        throw StartupError(QStringLiteral("Cannot create the data folder %1.")
                               .arg(context->m_supportDirectory)
                               .toStdString());
    // Adapters are registered before the boxes are opened. Any std::exception from these steps
    // becomes a StartupError.
    try {
        context->m_store = std::make_unique<store::KeyValueStore>(context->m_supportDirectory);
        store::registerRecordAdapters(*context->m_store);
        context->m_userData = context->m_store->openBox(QStringLiteral("userData"));
        context->m_dudid = context->m_store->openBox(QStringLiteral("dudid"));
    } catch (const std::exception& error) {
        throw StartupError(QStringLiteral("Cannot open the settings store in %1: %2")
                               .arg(context->m_supportDirectory, QString::fromUtf8(error.what()))
                               .toStdString());
    }
    context->m_settings =
        std::make_unique<settings::Settings>(context->m_userData, context->m_platform->kind());

    // The context is heap-allocated, so this pointer stays valid after the unique_ptr is returned
    // and moved.
    AppContext* self = context.get();
    context->m_log = std::make_unique<logger::LogService>(
        context->m_supportDirectory, [self] {
            const auto& s = self->settings();
            return logger::DeviceHeader{s.get(settings::Id), s.get(settings::DeviceModel),
                                        s.get(settings::DevicePlatform),
                                        self->platform().packageInfo().versionName};
        });
    // A damaged or unwritable setting is an error no waiting user sees: it goes to the error log.
    context->m_settings->setReporter(
        [self](const QString& message) { self->log().report(QStringLiteral("USER_DATA"), message); });
    // The local address gets the log service and the address from the run options.
    context->m_localAddress = std::make_unique<LocalAddress>(
        *context->m_platform, context->m_log.get(), options.address);
    return context;
}

} // namespace ovra
