#pragma once

#include "core/http/http_server.h"
#include "core/http/http_server_connection.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

namespace ovra::test {

// What the test service saw of one request.
struct SeenRequest {
    http::HttpRequestHead head;
    QByteArray body;  // the first keepBytes bytes
    quint64 bodyBytes = 0;
    bool patternOk = true;  // body matched patternByte() so far
};

// The body byte at `offset` of a generated upload; a server checks it to catch lost or reordered data.
inline char patternByte(quint64 offset)
{
    return char((offset * 131 + offset / 4093) & 0xff);
}

// A handler for tests: records requests and answers them as configured.
class TestService : public QObject {
    Q_OBJECT
public:
    explicit TestService(http::HttpServer* server);

    // Answer at the head with this status, never reading the body (0: read the body first).
    int earlyStatus = 0;
    // Answer after the body; default 200 "OK".
    std::function<http::HttpResponse(const SeenRequest&)> answer;
    // Never answer (the peer waits).
    bool silent = false;
    qsizetype keepBytes = 1024 * 1024;
    bool checkPattern = false;
    // Simulated slow disk: after every `pauseEvery` bytes the handler stops reading for `pauseFor`.
    qint64 pauseEvery = 0;
    std::chrono::milliseconds pauseFor{0};

    QList<SeenRequest> completed;
    QList<http::HttpError> failures;
    int connections = 0;
    int closedConnections = 0;
    qint64 maxBuffered = 0;  // the most body bytes ever waiting in a connection for the handler
    QList<http::HttpServerConnection*> live;

private:
    void attach(http::HttpServerConnection* connection);
    void drain(http::HttpServerConnection* connection);

    QHash<http::HttpServerConnection*, SeenRequest> m_current;
    QHash<http::HttpServerConnection*, qint64> m_sincePause;
    QHash<http::HttpServerConnection*, bool> m_paused;
};

} // namespace ovra::test
