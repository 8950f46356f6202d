// Measures upload throughput of the HTTP layer over loopback: the server runs in its own thread
// (as a receiver would beside the UI loop), the client in the main thread.
//
//   http_bench [--size BYTES] [--plain] [--sized] [--file PATH] [--write DIR] [--serve SECONDS]
//
// --file streams that file instead of generated zeros; --write makes the server append the body
// to a file in DIR (a tmpfs for a disk-free comparison); --serve only runs the server for that
// many seconds and prints its port (for curl as the client).

#include "test_identity.h"

#include "core/http/http_client.h"
#include "core/http/http_server.h"
#include "core/http/http_server_connection.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <future>

using namespace ovra::http;

namespace {

const QHostAddress kAddress("127.0.0.2");

// Generated zeros: measures the layer, not the disk.
class ZeroDevice : public QIODevice {
public:
    explicit ZeroDevice(qint64 size) : m_size(size) { open(ReadOnly | Unbuffered); }
    qint64 size() const override { return m_size; }
    bool isSequential() const override { return false; }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = qMin(max, m_size - pos());
        std::memset(data, 0, size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 m_size;
};

// Reads every body to its end, optionally appending it to a file, and answers "OK".
void serveSink(HttpServer* server, const QString& writeDir)
{
    QObject::connect(server, &HttpServer::newConnection, server, [writeDir](HttpServerConnection* c) {
        auto file = std::make_shared<QFile>();
        auto drain = [c, file] {
            while (c->bodyBytesAvailable() > 0) {
                const QByteArray piece = c->readBody();
                if (file->isOpen())
                    file->write(piece);
            }
        };
        QObject::connect(c, &HttpServerConnection::requestStarted, c, [c, file, writeDir, drain] {
            if (!writeDir.isEmpty()) {
                file->setFileName(writeDir + "/http_bench.body");
                file->open(QIODevice::WriteOnly | QIODevice::Truncate);
            }
            c->acceptBody();
            drain();
        });
        QObject::connect(c, &HttpServerConnection::bodyReadyRead, c, drain);
        QObject::connect(c, &HttpServerConnection::bodyFinished, c, [c, file] {
            file->close();
            c->respond(200, "OK");
        });
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOption({"size", "Bytes to upload (default 1 GiB).", "bytes", QString::number(1LL << 30)});
    cli.addOption({"plain", "Plain TCP instead of TLS."});
    cli.addOption({"sized", "Send a Content-Length instead of chunked."});
    cli.addOption({"file", "Upload this file.", "path"});
    cli.addOption({"write", "Server writes bodies into this directory.", "dir"});
    cli.addOption({"serve", "Only serve for this many seconds.", "seconds"});
    cli.process(app);

    const bool tls = !cli.isSet("plain");
    const auto identity = ovra::test::makeTestIdentity("bench", {kAddress.toString()});
    const QString writeDir = cli.value("write");

    if (cli.isSet("serve")) {
        HttpServer server;
        const bool ok = tls ? server.listen(kAddress, 0, identity.serverConfiguration()) : server.listen(kAddress, 0);
        if (!ok)
            return std::fprintf(stderr, "listen: %s\n", qPrintable(server.errorString())), 1;
        serveSink(&server, writeDir);
        std::printf("%u\n", server.serverPort());
        std::fflush(stdout);
        QTimer::singleShot(cli.value("serve").toInt() * 1000, &app, &QCoreApplication::quit);
        return app.exec();
    }

    // The server in its own thread.
    QThread serverThread;
    QObject serverContext;
    serverContext.moveToThread(&serverThread);
    serverThread.start();
    std::promise<quint16> port;
    HttpServer* server = nullptr;
    QMetaObject::invokeMethod(
        &serverContext,
        [&] {
            server = new HttpServer;
            const bool ok = tls ? server->listen(kAddress, 0, identity.serverConfiguration()) : server->listen(kAddress, 0);
            serveSink(server, writeDir);
            port.set_value(ok ? server->serverPort() : 0);
        },
        Qt::BlockingQueuedConnection);
    const quint16 serverPort = port.get_future().get();
    if (serverPort == 0)
        return std::fprintf(stderr, "server did not start\n"), 1;

    HttpClientOptions options;
    if (tls)
        options.tls = identity.clientTrustingIt();
    HttpClient client(kAddress.toString(), serverPort, options);

    std::unique_ptr<QIODevice> body;
    qint64 size = cli.value("size").toLongLong();
    if (cli.isSet("file")) {
        auto file = std::make_unique<QFile>(cli.value("file"));
        if (!file->open(QIODevice::ReadOnly))
            return std::fprintf(stderr, "cannot open %s\n", qPrintable(cli.value("file"))), 1;
        size = file->size();
        body = std::move(file);
    } else {
        body = std::make_unique<ZeroDevice>(size);
    }

    QElapsedTimer timer;
    timer.start();
    HttpClientReply* reply = client.send(HttpRequest{}, std::move(body), cli.isSet("sized") ? size : -1);
    QObject::connect(reply, &HttpClientReply::finished, &app, [&] {
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (reply->error() != HttpError::None)
            std::printf("failed: %s\n", qPrintable(reply->errorString()));
        else
            std::printf("%s %s upload of %lld bytes%s: %.2f s, %.0f MB/s\n", tls ? "TLS" : "plain",
                        cli.isSet("sized") ? "sized" : "chunked", static_cast<long long>(size),
                        writeDir.isEmpty() ? " to a sink" : " to a file", seconds, size / 1e6 / seconds);
        app.quit();
    });
    const int rc = app.exec();
    QMetaObject::invokeMethod(
        &serverContext, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return reply->error() == HttpError::None ? rc : 1;
}
