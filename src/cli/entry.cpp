#include "cli/entry.h"

#include "cli/cli.h"
#include "core/network/local_peer_proxy.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace ovra::cli {

namespace {

constexpr const char* kWindowProgram = "ovra-window";

} // namespace

int runProgram(int argc, char** argv, WindowStarter startWindow)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const auto parsed = parseRunOptions(arguments);
    if (!parsed.error.isEmpty()) {
        err << "ovra: " << parsed.error << "\n";
        return UsageError;
    }

    QCoreApplication::setApplicationName(QStringLiteral("ovra"));
    if (!wantsCommandLine(parsed.options.arguments)) {
        out.flush();
        err.flush();
        return startWindow(argc, argv, parsed.options);
    }

    // Commands wait on sockets, files and timers only. Qt's own event dispatcher wakes the loop
    // once for a batch of posted events where the GLib one writes its wake-up descriptor for
    // every event, and a transfer posts several per file: a thousand small files cost a tenth
    // less processor time this way. Children do not inherit the choice.
    const bool choseDispatcher = !qEnvironmentVariableIsSet("QT_NO_GLIB");
    if (choseDispatcher)
        qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    if (choseDispatcher)
        qunsetenv("QT_NO_GLIB");
    useDirectConnectionsToLocalPeers();
    return run(parsed.options, out, err);
}

int execWindow(int& /*argc*/, char** argv, RunOptions /*options*/)
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::fprintf(stderr, "ovra: cannot find where ovra is installed: %s\n",
                     error.message().c_str());
        return Failure;
    }
    const std::string window = (self.parent_path() / kWindowProgram).string();
    // The window keeps the name it was started with, so it is still "ovra" in process lists.
    ::execv(window.c_str(), argv);
    std::fprintf(stderr, "ovra: the window (%s) cannot be started: %s\n", window.c_str(),
                 std::strerror(errno));
    return Failure;
}

} // namespace ovra::cli
