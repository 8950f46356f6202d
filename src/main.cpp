#include "core/context/run_options.h"
#include "cli/cli.h"
#include "core/network/local_peer_proxy.h"
#include "wrapper/gui_run.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const auto parsed = ovra::parseRunOptions(arguments);
    if (!parsed.error.isEmpty()) {
        err << "ovra: " << parsed.error << "\n";
        return ovra::cli::UsageError;
    }

    QCoreApplication::setApplicationName(QStringLiteral("ovra"));
    if (!ovra::cli::wantsCommandLine(parsed.options.arguments))
        return ovra::runGui(argc, argv, parsed.options);

    QCoreApplication app(argc, argv);
    ovra::useDirectConnectionsToLocalPeers();
    return ovra::cli::run(parsed.options, out, err);
}
