/*
 * Implements the send and text commands. send parses --to and the paths, checks each file, builds
 * a SendFlow over a TCP service, TLS transport and speedometer, and runs the Qt event loop until
 * the finished handler quits it; the handlers print progress and the outcome and set the exit code
 * returned. text sends one message through a TcpService and likewise waits in the event loop for
 * its callback.
 */
#include "app/secure_transport.h"
#include "cli/commands.h"
#include "cli/progress_line.h"
#include "app/shutdown_signals.h"
#include "core/file_transfer/send_flow.h"
#include "core/network/tcp_service.h"
#include "core/speedometer/speedometer.h"
#include "services/random_names.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>

#include <unistd.h>

namespace ovra::cli {

namespace {

struct SendOptions {
    QString ip;
    QStringList files;
};

std::optional<SendOptions> parseSendOptions(const QStringList& arguments, QTextStream& err)
{
    SendOptions options;
    for (int i = 0; i < arguments.size(); ++i) {
        // A --to with no following word, and every other word, is taken as a file; a later --to
        // replaces an earlier IP.
        if (arguments[i] == QLatin1String("--to") && i + 1 < arguments.size())
            options.ip = arguments[++i];
        else
            options.files << arguments[i];
    }
    if (options.ip.isEmpty() || options.files.isEmpty()) {
        err << "Usage: ovra send --to IP FILE...\n";
        return std::nullopt;
    }
    // QHostAddress parses numeric addresses only, so a host name is rejected here.
    if (QHostAddress(options.ip).isNull()) {
        err << "ovra: --to expects an IP address, not \"" << options.ip << "\".\n";
        return std::nullopt;
    }
    return options;
}

// Redraws one line on a terminal; elsewhere prints a line per tenth of the batch.
class ProgressPrinter {
public:
    // Whether stdout is a terminal is decided once here; the clock also starts here, so speeds are
    // averaged from this point.
    explicit ProgressPrinter(QTextStream& out) : m_out(out), m_terminal(::isatty(STDOUT_FILENO)) { m_clock.start(); }

    void update(qint64 sent, qint64 total)
    {
        const double seconds = m_clock.elapsed() / 1000.0;
        // The first moments say nothing about the link: no speed, no ETA yet.
        const double speed = seconds >= 0.25 ? sent / seconds : 0;
        if (m_terminal) {
            // Redraws at most every 100 ms, but the final update (sent == total) is always drawn;
            // m_lastDraw starting at -1000 lets the first update through.
            if (m_clock.elapsed() - m_lastDraw < 100 && sent < total)
                return;
            m_lastDraw = m_clock.elapsed();
            m_out << "\r" << progressLine(sent, total, speed) << Qt::flush;
            m_drawn = true;
            return;
        }
        // E.g. 350 of 1000 bytes gives tenth 3; a line is printed only when the tenth grows, and a
        // zero total counts as 10.
        const int tenth = total > 0 ? int(sent * 10 / total) : 10;
        if (tenth > m_lastTenth) {
            m_lastTenth = tenth;
            m_out << progressLine(sent, total, speed) << Qt::endl;
        }
    }
    void end()
    {
        // Ends the redrawn "\r" line so later output starts on a line of its own; when nothing was
        // drawn nothing is added.
        if (m_drawn)
            m_out << Qt::endl;
        m_drawn = false;
    }

private:
    QTextStream& m_out;
    bool m_terminal;
    QElapsedTimer m_clock;
    qint64 m_lastDraw = -1000;
    int m_lastTenth = -1;
    bool m_drawn = false;
};

} // namespace

int sendCommand(AppContext& context, const QStringList& arguments, QTextStream& out,
                QTextStream& err)
{
    const auto options = parseSendOptions(arguments, err);
    if (!options)
        return UsageError;
    if (!ensureIdentity(context, err))
        return Failure;
    QList<OvraFile> files;
    for (const QString& path : options->files) {
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable()) {
            err << "ovra: cannot read " << path << ".\n";
            return Failure;
        }
        // Each file gets a random six-character string along with its name and absolute path.
        files.append({info.fileName(), getRandomString(6), info.absoluteFilePath()});
    }

    SecureTransport tls(context);
    TcpService messages(context.localAddress(), {});
    speedometer::Speedometer speedometer(context, tls.identity());
    SendFlow flow(context, messages, &speedometer);
    ProgressPrinter progress(out);
    // Stays Failure unless the finished handler sees SendOutcome::Finished, e.g. when the loop is
    // quit some other way.
    int exitCode = Failure;

    // flow is the context of every handler and is destroyed when this function returns, so they
    // run only while the captured out, progress and exitCode exist.
    QObject::connect(&flow, &SendFlow::permitted, &flow, [&] { out << "Receiver accepted." << Qt::endl; });
    QObject::connect(&flow, &SendFlow::estimated, &flow, [&](qint64 ms) {
        out << "Estimated time: " << etaText(ms / 1000.0) << Qt::endl;
    });
    QObject::connect(&flow, &SendFlow::progress, &flow,
                     [&](qint64 sent, qint64 total) { progress.update(sent, total); });
    QObject::connect(&flow, &SendFlow::finished, &flow, [&](SendOutcome outcome) {
        progress.end();
        if (outcome == SendOutcome::Finished) {
            out << "FINISHED" << Qt::endl;
            exitCode = Success;
        } else {
            // The window keeps one text for both; here a busy receiver is worth telling apart.
            err << (outcome == SendOutcome::Busy ? QStringLiteral("Receiver is busy.")
                                                 : sendOutcomeText(outcome))
                << Qt::endl;
        }
        QCoreApplication::quit();
    });

    out << "Sending " << files.size() << (files.size() == 1 ? " file" : " files") << " to "
        << options->ip << Qt::endl;
    quitOnShutdownSignals();
    flow.start(files, options->ip);
    QCoreApplication::exec();
    return exitCode;
}

int textCommand(AppContext& context, const QStringList& arguments, QTextStream& out,
                QTextStream& err)
{
    // Exactly three words: --to, the IP and the text, so a text with spaces must be one quoted
    // argument.
    if (arguments.size() != 3 || arguments[0] != QLatin1String("--to")) {
        err << "Usage: ovra text --to IP TEXT\n";
        return UsageError;
    }
    const QString ip = arguments[1];
    if (QHostAddress(ip).isNull()) {
        err << "ovra: --to expects an IP address, not \"" << ip << "\".\n";
        return UsageError;
    }
    if (!ensureIdentity(context, err))
        return Failure;
    TcpService messages(context.localAddress(), {});
    int exitCode = Failure;
    // The body names the sender, as the text dialog on the other side shows it.
    const QString body = context.settings().get(settings::Name) + QStringLiteral(" | ") + arguments[2];
    // The callback quits the loop started below once the message result arrives, and sets the exit
    // code it returns.
    messages.sendMessage(ip, body, [&](const MessageResult& result) {
        if (result.ok()) {
            out << "Sent." << Qt::endl;
            exitCode = Success;
        } else {
            err << "Failed to connect." << Qt::endl;
        }
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    return exitCode;
}

} // namespace ovra::cli
