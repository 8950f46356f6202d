/*
 * Tests HttpClient against an in-process Endpoint whose test service records each completed
 * request. The service can also refuse early, stay silent or answer with content the test sets.
 * Requests queued with send run one after another, reusing a connection while they can. Each
 * returns an HttpClientReply with a finished signal, status, body, bytes sent and an HttpError.
 * connectionsOpened counts the connections the client made. The cases cover plain and TLS
 * transports, fixed-length and chunked bodies, early refusals, Expect: 100-continue, Connection:
 * close, certificate pinning, aborting a queued reply, and failures reported as error values.
 */
#include "pattern_device.h"
#include "test_endpoint.h"
#include "test_identity.h"
#include "test_service.h"
#include "test_support.h"

#include "core/http/http_client.h"
#include "core/http/http_server.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

using namespace ovra::http;
using namespace ovra::test;
using namespace std::chrono_literals;

namespace {

// The default 20 s bounds every wait in this file unless a test passes its own.
bool finishes(HttpClientReply* reply, std::chrono::milliseconds timeout = 20s)
{
    return waitUntil([reply] { return reply->isFinished(); }, timeout);
}

std::unique_ptr<QFile> openFile(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    // EXPECT rather than ASSERT because this helper returns a value; a failure is still reported,
    // and the device is handed over unopened.
    EXPECT_TRUE(file->open(QIODevice::ReadOnly));
    return file;
}

// Puts the given bytes into a header literally named "header".
HttpRequest transferRequest(const QByteArray& header)
{
    HttpRequest request;
    request.headers.append("header", header);
    return request;
}

} // namespace

TEST(HttpClient, BatchOfThreeUploadsReusesOneConnection)
{
    TempDataDir dir;
    // 3 MiB plus 17 bytes, so the size is not a round multiple of a megabyte; the fixed seed 7
    // makes the content the same on every run.
    QByteArray fileBytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(fileBytes.data()), fileBytes.size() / 4);
    QFile out(dir.file("data.bin"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(fileBytes);
    out.close();
    // A non-ASCII name checks that header bytes arrive unchanged.
    const QByteArray utf8Name = QString::fromUtf8("Фото ü.jpg").toUtf8();

    for (bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        Endpoint e(tls);
        // The service keeps bodies up to the file's size, so each recorded body can be compared
        // whole.
        e.service.keepBytes = fileBytes.size();
        // By the third answer the service has recorded three requests, so only the last reply
        // reads "FINISHED".
        e.service.answer = [&e](const SeenRequest&) {
            return HttpResponse{200, {}, e.service.completed.size() == 3 ? "FINISHED" : "OK"};
        };
        auto client = e.client();
        // Queued at once; the client sends them one after another.
        HttpClientReply* small = client->send(transferRequest(utf8Name + " | 1 | 3 | 5 | Ab12Cd"), QByteArray("hello"));
        // A length of -1 makes the body chunked, while the next request gives a known size and so
        // gets Content-Length.
        HttpClientReply* chunked = client->send(transferRequest("b"), openFile(dir.file("data.bin")), -1);
        HttpClientReply* sized = client->send(transferRequest("c"), openFile(dir.file("data.bin")), fileBytes.size());
        QStringList order;
        for (HttpClientReply* r : {small, chunked, sized})
            QObject::connect(r, &HttpClientReply::finished, r, [r, &order] { order.append(QString::fromUtf8(r->body())); });
        // Waiting for the last reply is enough because queued requests finish in the order they
        // were sent.
        ASSERT_TRUE(finishes(sized));
        for (HttpClientReply* r : {small, chunked, sized})
            ASSERT_EQ(r->error(), HttpError::None) << r->errorString().toStdString();
        EXPECT_EQ(order, (QStringList{"OK", "OK", "FINISHED"}));
        // Both the client's count and the server's show one connection for all three requests.
        EXPECT_EQ(client->connectionsOpened(), 1);
        EXPECT_EQ(e.service.connections, 1);

        ASSERT_EQ(e.service.completed.size(), 3);
        const SeenRequest& first = e.service.completed[0];
        EXPECT_EQ(first.head.headers.value("header"), utf8Name + " | 1 | 3 | 5 | Ab12Cd");
        EXPECT_EQ(first.head.contentLength, 5u);
        EXPECT_EQ(first.body, "hello");
        EXPECT_TRUE(e.service.completed[1].head.chunked);
        // A chunked request carries no Content-Length.
        EXPECT_FALSE(e.service.completed[1].head.contentLength.has_value());
        EXPECT_EQ(e.service.completed[1].body, fileBytes);
        EXPECT_EQ(e.service.completed[2].head.contentLength, quint64(fileBytes.size()));
        EXPECT_EQ(e.service.completed[2].body, fileBytes);
    }
}

// A transfer announces a file's size before its chunked body: the body is the file as it was
// when the upload began, even when something appends to it meanwhile.
TEST(HttpClient, AFileSentChunkedEndsAtItsSizeWhenTheUploadBegan)
{
    TempDataDir dir;
    const QByteArray start(3 * 1024 * 1024, 'a');
    QFile out(dir.file("growing.log"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(start);
    out.flush();

    // Runs over TLS only.
    Endpoint e(true);
    // 4 MiB is more than the 3 MiB file plus the 64 KiB appended later, so an overlong body would
    // be recorded and caught.
    e.service.keepBytes = 4 * 1024 * 1024;
    auto client = e.client();
    HttpClientReply* reply = client->send(HttpRequest{}, openFile(dir.file("growing.log")), -1);
    bool appended = false;
    // std::exchange makes the append run only on the first progress signal, after the upload has
    // begun.
    QObject::connect(reply, &HttpClientReply::uploadProgress, reply, [&] {
        if (!std::exchange(appended, true)) {
            out.write(QByteArray(64 * 1024, 'b'));
            out.flush();
        }
    });
    ASSERT_TRUE(finishes(reply));
    ASSERT_EQ(reply->error(), HttpError::None) << reply->errorString().toStdString();
    EXPECT_TRUE(appended);
    ASSERT_EQ(e.service.completed.size(), 1);
    EXPECT_TRUE(e.service.completed[0].head.chunked);
    // The recorded body is only the original 3 MiB of 'a'; the appended 'b' bytes are not sent.
    EXPECT_EQ(e.service.completed[0].body, start);
}

TEST(HttpClient, EarlyRefusalIsAnAnswerNotAFailure)
{
    Endpoint e(true);
    // The service answers 403 before the body arrives, while the client still has 64 MiB to send.
    e.service.earlyStatus = 403;
    auto client = e.client();
    // A 403 is a valid response, so the reply carries no error, and sending stops before the whole
    // body is out.
    HttpClientReply* refused = client->send(HttpRequest{}, std::make_unique<PatternDevice>(64 * 1024 * 1024), -1);
    ASSERT_TRUE(finishes(refused));
    EXPECT_EQ(refused->error(), HttpError::None) << refused->errorString().toStdString();
    EXPECT_EQ(refused->statusCode(), 403);
    EXPECT_EQ(refused->body(), "refused");
    EXPECT_LT(refused->bytesSent(), 64 * 1024 * 1024);

    // The refused exchange left its connection mid-body, so the next request opens a new one.
    e.service.earlyStatus = 0;
    HttpClientReply* next = client->send(HttpRequest{}, QByteArray("again"));
    ASSERT_TRUE(finishes(next));
    EXPECT_EQ(next->statusCode(), 200);
    // A second connection is opened, since the refused one cannot be reused.
    EXPECT_EQ(client->connectionsOpened(), 2);
}

TEST(HttpClient, AnswerWithConnectionCloseIsReadBeforeTheEnd)
{
    for (bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        Endpoint e(tls);
        auto client = e.client();
        HttpRequest closing;
        closing.headers.append("Connection", "close");
        // A 3 MiB body (3 << 20) sent with "Connection: close", followed by a second request
        // queued behind it.
        HttpClientReply* first = client->send(closing, std::make_unique<PatternDevice>(3 << 20), -1);
        HttpClientReply* second = client->send(HttpRequest{}, QByteArray("x"));
        ASSERT_TRUE(finishes(second));
        EXPECT_EQ(first->error(), HttpError::None) << first->errorString().toStdString();
        EXPECT_EQ(first->body(), "OK");
        EXPECT_EQ(second->body(), "OK");
        // The first reply is read in full before its connection closes, and the second request
        // needs a new connection.
        EXPECT_EQ(client->connectionsOpened(), 2);
    }
}

TEST(HttpClient, ExpectContinueHoldsTheBodyUntilTheServerAgrees)
{
    Endpoint e(false);
    auto client = e.client();
    HttpRequest request;
    // With this header the body waits for the server's go-ahead.
    request.headers.append("Expect", "100-continue");

    HttpClientReply* accepted = client->send(request, QByteArray("payload"));
    ASSERT_TRUE(finishes(accepted));
    EXPECT_EQ(accepted->statusCode(), 200);
    ASSERT_EQ(e.service.completed.size(), 1);
    EXPECT_EQ(e.service.completed[0].body, "payload");

    e.service.earlyStatus = 403;
    HttpClientReply* refused = client->send(request, std::make_unique<PatternDevice>(10 * 1024 * 1024), -1);
    ASSERT_TRUE(finishes(refused));
    EXPECT_EQ(refused->statusCode(), 403);
    // After the early 403, not one byte of the 10 MiB body was sent.
    EXPECT_EQ(refused->bytesSent(), 0);
}

TEST(HttpClient, FailuresArriveAsErrorValues)
{
    const TestIdentity noAltName = makeTestIdentity(QStringLiteral("someone else"), {});
    struct Case {
        const char* name;
        std::function<HttpClientReply*(HttpClient&, Endpoint&)> act;
        // setUp runs before the client is created, so changes to the options reach it.
        std::function<void(Endpoint&, HttpClientOptions&)> setUp;
        bool tls;
        HttpError expected;
    };
    const QList<Case> cases = {
        {"nothing listens",
         [](HttpClient& c, Endpoint&) { return c.send(HttpRequest{}, QByteArray("x")); },
         [](Endpoint& e, HttpClientOptions&) { e.server.close(); }, false, HttpError::ConnectionRefused},
        {"certificate not trusted",
         [](HttpClient& c, Endpoint&) { return c.send(HttpRequest{}, QByteArray("x")); },
         [](Endpoint&, HttpClientOptions& o) { o.tls = QSslConfiguration::defaultConfiguration(); }, true,
         HttpError::Tls},
        {"peer drops the upload",
         [](HttpClient& c, Endpoint&) { return c.send(HttpRequest{}, std::make_unique<PatternDevice>(32 << 20), -1); },
         [](Endpoint& e, HttpClientOptions&) {
             // Every new server connection aborts as soon as body data starts arriving.
             QObject::connect(&e.server, &HttpServer::newConnection, [](HttpServerConnection* c) {
                 QObject::connect(c, &HttpServerConnection::bodyReadyRead, c, [c] { c->abort(); });
             });
         },
         true, HttpError::ConnectionClosed},
        {"no answer in time",
         [](HttpClient& c, Endpoint&) { return c.send(HttpRequest{}, QByteArray("x")); },
         [](Endpoint& e, HttpClientOptions& o) {
             e.service.silent = true;
             // With the service silent, the 300 ms response time-out is the only way the request
             // can end.
             o.responseTimeout = 300ms;
         },
         false, HttpError::Timeout},
        {"body shorter than declared",
         [](HttpClient& c, Endpoint&) {
             auto buffer = std::make_unique<QBuffer>();
             buffer->setData("0123456789");
             buffer->open(QIODevice::ReadOnly);
             // Declares 20 bytes, but the buffer holds only 10, so reading the body runs short.
             return c.send(HttpRequest{}, std::move(buffer), 20);
         },
         [](Endpoint&, HttpClientOptions&) {}, false, HttpError::BodyRead},
        {"header injection",
         [](HttpClient& c, Endpoint&) { return c.send(transferRequest("a\r\nX-Evil: 1"), QByteArray("x")); },
         [](Endpoint&, HttpClientOptions&) {}, false, HttpError::InvalidRequest},
        {"answer too large",
         [](HttpClient& c, Endpoint&) { return c.send(HttpRequest{}, QByteArray("x")); },
         [](Endpoint& e, HttpClientOptions& o) {
             // A 4096-byte answer against a 1024-byte limit.
             e.service.answer = [](const SeenRequest&) { return HttpResponse{200, {}, QByteArray(4096, 'a')}; };
             o.maxResponseBody = 1024;
         },
         false, HttpError::ResponseTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Endpoint e(c.tls);
        c.setUp(e, e.options);
        auto client = e.client();
        HttpClientReply* reply = c.act(*client, e);
        // Sampled before any event runs; only the InvalidRequest case checks it.
        bool finishedInCall = reply->isFinished();
        bool signalled = false;
        // Connected after send returns, yet every case, including one already finished inside
        // send, must still see the signal, so finished is delivered later rather than from within
        // send.
        QObject::connect(reply, &HttpClientReply::finished, reply, [&] { signalled = true; });
        ASSERT_TRUE(waitUntil([&] { return signalled; }, 20s));
        EXPECT_EQ(reply->error(), c.expected) << httpErrorName(reply->error()).toStdString() << " "
                                               << reply->errorString().toStdString();
        // Every failure comes with a non-empty message.
        EXPECT_FALSE(reply->errorString().isEmpty());
        if (c.expected == HttpError::InvalidRequest) {
            EXPECT_TRUE(finishedInCall);
            // The header with CR LF is rejected inside send, before any connection is opened.
            EXPECT_EQ(client->connectionsOpened(), 0);
        }
    }
}

TEST(HttpClient, CertificateErrorsAreAcceptedOnlyForThePinnedCertificate)
{
    // A shared identity carries no name for the peer's address: the caller pins it.
    const TestIdentity noAltName = makeTestIdentity(QStringLiteral("ovra peer"), {});
    // Same common name as noAltName but a separately made certificate, so its digest differs.
    const TestIdentity other = makeTestIdentity(QStringLiteral("ovra peer"), {});
    // The pin is the SHA-256 of the certificate's DER encoding.
    const auto digest = [](const TestIdentity& identity) {
        return QCryptographicHash::hash(identity.certificate.toDer(), QCryptographicHash::Sha256);
    };
    struct Case {
        const char* name;
        QByteArray pin;
        HttpError expected;
    };
    const QList<Case> cases = {
        {"nothing pinned", {}, HttpError::Tls},
        {"this certificate pinned", digest(noAltName), HttpError::None},
        {"another certificate pinned", digest(other), HttpError::Tls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server presents noAltName, whose certificate carries no name for its address, so it
        // fails the usual checks unless pinned.
        Endpoint e(true, noAltName);
        e.options.pinnedCertificateDigest = c.pin;
        auto client = e.client();
        HttpClientReply* reply = client->send(HttpRequest{}, QByteArray("x"));
        ASSERT_TRUE(finishes(reply));
        // Only the exact certificate's digest lets the request through; no pin or another
        // certificate's pin gives a Tls error.
        EXPECT_EQ(reply->error(), c.expected) << reply->errorString().toStdString();
    }
}

TEST(HttpClient, AbortingAQueuedReplyLeavesTheOthers)
{
    Endpoint e(false);
    auto client = e.client();
    HttpClientReply* first = client->send(HttpRequest{}, QByteArray("1"));
    HttpClientReply* second = client->send(HttpRequest{}, QByteArray("2"));
    HttpClientReply* third = client->send(HttpRequest{}, QByteArray("3"));
    // Aborted while still queued behind the first request.
    second->abort();
    ASSERT_TRUE(finishes(third));
    EXPECT_EQ(first->error(), HttpError::None);
    EXPECT_EQ(second->error(), HttpError::Aborted);
    EXPECT_EQ(third->error(), HttpError::None);
    ASSERT_EQ(e.service.completed.size(), 2);
    // The server saw two requests, and the second of them carried "3": the aborted request never
    // reached it.
    EXPECT_EQ(e.service.completed[1].body, "3");
}
