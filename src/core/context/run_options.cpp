/*
 * Builds the common run options from the environment first and then from the command line, so a
 * flag given both ways overrides its variable. Arguments that are not one of the three options are
 * kept, in order, for the run mode. The data folder, address and platform are checked only after
 * every argument is read, and the first problem found becomes the error.
 */
#include "core/context/run_options.h"

#include <QDir>
#include <QHostAddress>
#include <QProcessEnvironment>

namespace ovra {

namespace {

// Empty text means the address parsed; this also checks an address taken from OVRA_ADDRESS, though
// the message names the flag.
QString checkAddress(const QString& address)
{
    QHostAddress parsed;
    if (!parsed.setAddress(address))
        return QStringLiteral("--address expects an IP address, not \"%1\".").arg(address);
    return {};
}

} // namespace

RunOptionsResult parseRunOptions(const QStringList& arguments)
{
    RunOptionsResult result;
    RunOptions& options = result.options;
    const auto env = QProcessEnvironment::systemEnvironment();
    if (env.contains(QStringLiteral("OVRA_DATA_DIR")))
        options.dataDirectory = env.value(QStringLiteral("OVRA_DATA_DIR"));
    if (env.contains(QStringLiteral("OVRA_ADDRESS")))
        options.address = env.value(QStringLiteral("OVRA_ADDRESS"));
    QString platformText = env.value(QStringLiteral("OVRA_PLATFORM"));
    options.pickedFiles = env.value(QStringLiteral("OVRA_PICKED_FILES"))
                              .split(QDir::listSeparator(), Qt::SkipEmptyParts);

    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Takes "--name=value" or "--name value". The second form consumes the next argument
        // whatever it is, so "--address --platform" makes "--platform" the address. A flag that
        // ends the list sets the error.
        auto takeValue = [&](const QString& name) -> std::optional<QString> {
            if (argument.startsWith(name + QLatin1Char('=')))
                return argument.mid(name.size() + 1);
            if (argument != name)
                return std::nullopt;
            if (i + 1 >= arguments.size()) {
                result.error = QStringLiteral("%1 needs a value.").arg(name);
                return QString();
            }
            return arguments[++i];
        };
        if (auto value = takeValue(QStringLiteral("--data-dir")))
            options.dataDirectory = *value;
        else if (auto value = takeValue(QStringLiteral("--address")))
            options.address = *value;
        else if (auto value = takeValue(QStringLiteral("--platform")))
            platformText = *value;
        else
            options.arguments << argument;
        if (!result.error.isEmpty())
            return result;
    }

    // "--data-dir=" or an empty OVRA_DATA_DIR leaves the folder present but empty, and that is
    // refused here.
    if (options.dataDirectory && options.dataDirectory->isEmpty()) {
        result.error = QStringLiteral("--data-dir needs a folder.");
        return result;
    }
    if (options.address) {
        result.error = checkAddress(*options.address);
        if (!result.error.isEmpty())
            return result;
    }
    // An empty platform, whether unset or given as "--platform=", means no simulated platform
    // rather than an error.
    if (!platformText.isEmpty()) {
        options.simulatedPlatform = platformFromText(platformText);
        if (!options.simulatedPlatform)
            result.error = QStringLiteral("--platform expects one of Android, iOS, MacOS, "
                                          "Windows, Linux, not \"%1\".")
                               .arg(platformText);
    }
    return result;
}

} // namespace ovra
