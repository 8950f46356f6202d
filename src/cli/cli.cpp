/*
 * Decides whether the arguments ask for command-line mode and runs one command from a fixed name
 * table. run answers help and version without opening anything, looks the first argument up in the
 * table, and opens an AppContext. It then passes the remaining arguments and both streams to the
 * command. Every path returns one of the ExitCode values. ensureIdentity gives commands that talk
 * to peers a device identity on first use.
 */
#include "cli/cli.h"

#include "cli/commands.h"
#include "core/device/identity.h"
#include "version_helper.h"

#include <functional>
#include <map>

namespace ovra::cli {

namespace {

using Command = std::function<int(AppContext&, const QStringList&, QTextStream&, QTextStream&)>;

// This is a function-local static built on first call. wantsCommandLine and run share it, so both
// accept the same names.
const std::map<QString, Command>& commands()
{
    static const std::map<QString, Command> table = {
        {QStringLiteral("settings"), settingsCommand},
        {QStringLiteral("history"), historyCommand},
        {QStringLiteral("log"), logCommand},
        {QStringLiteral("devices"), devicesCommand},
        {QStringLiteral("serve"), serveCommand},
        {QStringLiteral("send"), sendCommand},
        {QStringLiteral("text"), textCommand},
    };
    return table;
}

// Prints one line with the version, build number and channel. If reading the installed version
// throws, the message goes to err and the result is Failure.
int printVersion(QTextStream& out, QTextStream& err)
{
    try {
        const auto version = logger::VersionHelper::versionInstalled(
            QStringLiteral(OVRA_VERSION_NAME), QStringLiteral(OVRA_BUILD_NUMBER));
        out << "ovra " << version.version << " (build " << version.buildNumber << ", "
            << version.channel << ")\n";
        return Success;
    } catch (const std::exception& error) {
        err << "ovra: " << error.what() << "\n";
        return Failure;
    }
}

} // namespace

// Scans in order. "--" means files for the window follow, so the result is false. A window option
// skips its value as well: "--page settings" gives false. "--version", "--help" or "-h" seen
// before that gives true. Other dashed arguments are skipped alone. "notes.txt serve" gives false,
// because notes.txt is the first plain argument; "serve" alone gives true.
bool wantsCommandLine(const QStringList& arguments)
{
    // The window's options that take a value: "--page settings" names a page, not a command.
    static const QStringList windowOptionsWithValue = {
        QStringLiteral("--screenshot"), QStringLiteral("--page"), QStringLiteral("--size"),
        QStringLiteral("--theme"), QStringLiteral("--share-text")};
    bool positionalSeen = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            return false;
        if (windowOptionsWithValue.contains(argument)) {
            ++i;
            continue;
        }
        if (argument == QLatin1String("--version") || argument == QLatin1String("--help")
            || argument == QLatin1String("-h"))
            return true;
        // Once a plain argument has been seen, no later argument can name a command.
        if (argument.startsWith(QLatin1Char('-')) || positionalSeen)
            continue;
        // Only the first plain argument can name a command; the others are files to share
        // with the window ("ovra notes.txt serve" shares two files).
        if (commands().count(argument))
            return true;
        positionalSeen = true;
    }
    return false;
}

int run(const RunOptions& options, QTextStream& out, QTextStream& err)
{
    QStringList arguments = options.arguments;
    // With no arguments, the usage text goes to err with UsageError; an explicit help request
    // prints it to out with Success.
    if (arguments.isEmpty()) {
        err << usageText();
        return UsageError;
    }
    // takeFirst leaves only the command's own arguments: "devices --json" hands ["--json"] to
    // devicesCommand.
    const QString name = arguments.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        out << usageText();
        return Success;
    }
    if (name == QLatin1String("--version"))
        return printVersion(out, err);

    const auto command = commands().find(name);
    // An unknown name is rejected before AppContext::open, so nothing is opened for it.
    if (command == commands().end()) {
        err << "ovra: unknown command \"" << name << "\".\n\n" << usageText();
        return UsageError;
    }
    std::unique_ptr<AppContext> context;
    try {
        // A failure to open the context becomes Failure with its message. The context is destroyed
        // after the command returns.
        context = AppContext::open(options);
    } catch (const std::exception& error) {
        err << "ovra: " << error.what() << "\n";
        return Failure;
    }
    return command->second(*context, arguments, out, err);
}

// If the Id setting is already set, the result is true. Otherwise _setup creates the identity, and
// an empty result from it counts as failure.
bool ensureIdentity(AppContext& context, QTextStream& err)
{
    auto& settings = context.settings();
    if (!settings.get(settings::Id).isEmpty())
        return true;
    if (_setup(context.platform(), settings).isEmpty()) {
        err << "ovra: cannot create this device's identity.\n";
        return false;
    }
    return true;
}

QString usageText()
{
    return QStringLiteral(
        "Usage: ovra [OPTIONS] [COMMAND]\n"
        "       ovra [OPTIONS] [--share-text TEXT | [--] FILE...]\n"
        "\n"
        "Without a command, Ovra opens its window.\n"
        "\n"
        "Window options:\n"
        "  FILE...                    open on the share page with these files to send\n"
        "                             (what a file manager's \"Open with\" passes)\n"
        "  --share-text TEXT          open on the share page with this text to send\n"
        "  --screenshot FILE          render a page offscreen once it settles and write a PNG\n"
        "  --page NAME                the page to render (setup, permissions, privacy,\n"
        "                             request-dialog, text-dialog, no-connection, rate,\n"
        "                             get-on-other, toast-kinds, settings, history,\n"
        "                             error-log, reset-confirm, home, home-devices,\n"
        "                             home-receiving, home-attached, home-drag,\n"
        "                             share-files, share-text)\n"
        "  --size WxH                 the window size, such as 400x800\n"
        "  --theme light|dark         the theme to render\n"
        "\n"
        "Commands:\n"
        "  settings list              every setting with its type and value\n"
        "  settings get KEY           one setting's value (its default when unset)\n"
        "  settings set KEY VALUE     store a setting, parsed by the setting's type\n"
        "  history [--json]           received files, newest first\n"
        "  log                        the error log as stored\n"
        "  devices [--seconds N] [--json]\n"
        "                             find devices (mDNS and a subnet sweep) for N seconds\n"
        "  serve [--accept ask|trusted|all] [--name NAME] [--storage DIR]\n"
        "                             run every network service headless and receive files\n"
        "  send --to IP FILE...       send files to the instance at IP\n"
        "  text --to IP TEXT          send a short text or link to the instance at IP\n"
        "\n"
        "Options (every mode):\n"
        "  --data-dir DIR             data folder (env OVRA_DATA_DIR)\n"
        "  --address IP               pin the local address (env OVRA_ADDRESS)\n"
        "  --platform KIND            run on a simulated Android, iOS, MacOS, Windows or Linux\n"
        "                             (env OVRA_PLATFORM)\n"
        "  --version                  print the installed version and release channel\n"
        "  --help                     print this help\n"
        "\n"
        "Exit codes: 0 success, 1 failure, 2 usage error.\n");
}

} // namespace ovra::cli
