#pragma once

#include "core/http/http_error.h"
#include "core/http/http_request_head.h"
#include "core/http/http_request_parser.h"
#include "core/http/http_response.h"
#include "core/http/http_server_limits.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <deque>

class QTcpSocket;

namespace ovra::http {

namespace detail {
class TlsSocket;
}

// One accepted connection, plain or TLS, serving its requests one after another (keep-alive).
//
// A handler reacts to the signals of one request at a time:
//   requestStarted   the head is in request(); answer at once (for example 403) or take the body
//   bodyReadyRead    readBody() returns the next pieces; not reading pauses the socket once
//                    HttpServerLimits::maxBufferedBody bytes wait, so a slow disk slows the peer
//   bodyFinished     the whole body has been read
//   respond()        exactly once per request; the body is small and held in memory
// A client that sent "Expect: 100-continue" gets its "100 Continue" when the handler first
// calls acceptBody() or readBody(); answering first skips it.
//
// Never delete a connection from one of its own signals; it ends with closed(), after which its
// owner (HttpServer) deletes it later.
class HttpServerConnection : public QObject {
    Q_OBJECT
public:
    // Takes ownership of the socket, which may be a TLS socket still in its server handshake.
    HttpServerConnection(QTcpSocket* socket, const HttpServerLimits& limits, QObject* parent = nullptr);
    ~HttpServerConnection() override;

    QHostAddress peerAddress() const { return m_peerAddress; }
    quint16 peerPort() const { return m_peerPort; }
    bool isEncrypted() const;
    bool isClosed() const { return m_phase == Phase::Closed; }

    // True from requestStarted until the response is sent or the request fails.
    bool hasRequest() const { return m_requestActive; }
    const HttpRequestHead& request() const { return m_parser.head(); }

    void acceptBody();
    qint64 bodyBytesAvailable() const { return m_bodyBuffered; }
    QByteArray readBody();
    // Body bytes parsed so far, read or not.
    quint64 bodyBytesReceived() const { return m_parser.bodyBytesParsed(); }
    bool isBodyComplete() const { return m_parser.messageComplete() && m_bodyBuffered == 0; }

    // Answers the current request. Answering before the body is complete closes the connection
    // afterwards (the rest of the body is read and dropped for a moment so the peer sees the answer).
    void respond(const HttpResponse& response);
    void respond(int status, const QByteArray& body = {});

    // No further requests on this connection: closes now when idle, else after the current answer.
    void closeWhenIdle();
    // Drops the connection at once; a request in progress fails with HttpError::Aborted.
    void abort();

signals:
    void requestStarted();
    void bodyReadyRead();
    void bodyFinished();
    void responseSent();
    // The request in progress ended without its answer reaching the peer (the peer left, stalled
    // past HttpServerLimits::stallTimeout, broke the body framing, or a socket/TLS error).
    // A head not complete within HttpServerLimits::headTimeout closes the connection.
    void requestFailed(ovra::http::HttpError error, const QString& message);
    void closed();

private:
    enum class Phase { Head, Body, Sending, Lingering, Closing, Closed };

    void process();
    void scheduleProcess();
    // Another pass of process(): the current one goes on when inside it, else one is scheduled.
    void continueProcessing();
    bool step();
    bool stepHead();
    bool stepBody();
    bool readSome();
    // Bytes read from the peer and not parsed yet: under TLS the socket's own decrypted buffer
    // (parsed in place, which saved a copy of every body byte), else m_input.
    QByteArrayView input() const;
    void consumeInput(qsizetype size);
    void appendBody(QByteArrayView piece);
    void rejectMalformed();
    void sendResponse(const HttpResponse& response, bool close);
    void onBytesWritten();
    void onResponseWritten();
    void startLinger();
    void startClose();
    void onTimeout();
    void onHeadDeadline();
    void onDisconnected();
    void onSocketError();
    void failRequest(HttpError error, const QString& message);
    void finish();
    void armTimer();
    qint64 pendingWrite() const;
    bool isTls() const { return m_tls != nullptr; }
    bool handshaking() const;

    QTcpSocket* m_socket;
    detail::TlsSocket* m_tls;  // the same socket when it is TLS, else null
    HttpServerLimits m_limits;
    HttpRequestParser m_parser;
    QHostAddress m_peerAddress;
    quint16 m_peerPort = 0;
    QTimer m_timer;
    QTimer m_headDeadline;  // HttpServerLimits::headTimeout
    QByteArray m_input;                // read from a plain socket, not parsed yet
    std::deque<QByteArray> m_body;     // parsed, not yet taken by the handler
    qint64 m_bodyBuffered = 0;
    Phase m_phase = Phase::Head;
    bool m_requestActive = false;
    bool m_bodyAccepted = false;
    bool m_bodyFinishedSent = false;
    bool m_responded = false;
    bool m_closeAfterResponse = false;
    bool m_closeWhenIdle = false;
    bool m_inProcess = false;
    bool m_processAgain = false;
    bool m_processScheduled = false;
    bool m_inSend = false;          // writing an answer; its bytesWritten waits for step()
    bool m_responseFlushed = false;  // the answer left during sendResponse
};

} // namespace ovra::http
