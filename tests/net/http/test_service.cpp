/*
 * Implements the recording HTTP handler. The constructor hooks every new server connection, attach
 * wires that connection's signals, and drain reads body bytes into a per-connection SeenRequest. A
 * request's record is created at its head and filled as the body arrives. When the body ends, the
 * record is copied into completed and the request is answered according to the public settings.
 * m_current, m_paused and m_sincePause are keyed by connection pointer.
 */
#include "test_service.h"

namespace ovra::test {

using namespace ovra::http;

// Parenting to the server ties this object's lifetime to the server's.
TestService::TestService(HttpServer* server) : QObject(server)
{
    connect(server, &HttpServer::newConnection, this, &TestService::attach);
}

void TestService::attach(HttpServerConnection* c)
{
    ++connections;
    live.append(c);
    connect(c, &HttpServerConnection::closed, this, [this, c] {
        ++closedConnections;
        live.removeOne(c);
        m_current.remove(c);
    });
    connect(c, &HttpServerConnection::requestStarted, this, [this, c] {
        // Each new request on the connection replaces the previous record, so the byte count and
        // the pattern check start again at offset 0.
        m_current[c] = SeenRequest{c->request(), {}, 0, true};
        if (earlyStatus) {
            c->respond(earlyStatus, "refused");
            return;
        }
        // Only requests that are not refused early get acceptBody; drain then reads whatever body
        // already arrived with the head.
        c->acceptBody();
        drain(c);
    });
    connect(c, &HttpServerConnection::bodyReadyRead, this, [this, c] { drain(c); });
    connect(c, &HttpServerConnection::bodyFinished, this, [this, c] {
        const SeenRequest seen = m_current.value(c);
        completed.append(seen);
        if (silent)
            return;
        if (answer) {
            c->respond(answer(seen));
        } else {
            c->respond(200, "OK");
        }
    });
    connect(c, &HttpServerConnection::requestFailed, this, [this](HttpError error) { failures.append(error); });
}

void TestService::drain(HttpServerConnection* c)
{
    // This is recorded before the pause check, so bytes that pile up during a pause still count
    // toward maxBuffered.
    maxBuffered = qMax(maxBuffered, c->bodyBytesAvailable());
    if (m_paused.value(c))
        return;
    SeenRequest& seen = m_current[c];
    while (c->bodyBytesAvailable() > 0) {
        const QByteArray piece = c->readBody();
        if (checkPattern && seen.patternOk) {
            for (qsizetype i = 0; i < piece.size(); ++i) {
                // Offsets carry on across pieces: byte i of this piece is checked against the
                // pattern at bodyBytes + i.
                if (piece[i] != patternByte(seen.bodyBytes + quint64(i))) {
                    seen.patternOk = false;
                    break;
                }
            }
        }
        if (seen.body.size() < keepBytes)
            seen.body.append(piece.left(keepBytes - seen.body.size()));
        seen.bodyBytes += quint64(piece.size());
        // With pauseEvery at 16 MiB, once 16 MiB have been read since the last pause, reading
        // stops for pauseFor. Later bytes wait in the connection until the timer calls drain
        // again. Using c as the timer's context drops the callback if the connection is destroyed
        // first.
        if (pauseEvery > 0 && (m_sincePause[c] += piece.size()) >= pauseEvery) {
            m_sincePause[c] = 0;
            m_paused[c] = true;
            QTimer::singleShot(pauseFor, c, [this, c] {
                m_paused[c] = false;
                drain(c);
            });
            return;
        }
    }
}

} // namespace ovra::test
