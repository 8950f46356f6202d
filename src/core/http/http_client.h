#pragma once

#include "core/http/http_client_options.h"
#include "core/http/http_client_reply.h"
#include "core/http/http_error.h"
#include "core/http/http_request.h"
#include "core/http/http_response_parser.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class QHostInfo;
class QIODevice;
class QTcpSocket;

namespace ovra::http {

namespace detail {
class HttpBodyWriter;
class TlsSocket;
}

// An HTTP/1.1 client for one peer (host and port, plain or TLS). Requests are sent one after
// another, in the order given, over one kept-alive connection; a new connection is opened only
// when the peer closed the previous one. Never blocks: every result arrives as a reply signal.
//
//   HttpClient client(ip, 9091, options);
//   auto* reply = client.send(request, std::move(file), -1);   // chunked upload from a file
//   connect(reply, &HttpClientReply::uploadProgress, ...);
//   connect(reply, &HttpClientReply::finished, ...);           // then reply->error(), ->body()
class HttpClient : public QObject {
    Q_OBJECT
public:
    HttpClient(const QString& host, quint16 port, const HttpClientOptions& options = {}, QObject* parent = nullptr);
    ~HttpClient() override;

    // Streams the body from `body` (open for reading; the reply owns it and closes it when done).
    // bodyLength < 0 sends it chunked, otherwise exactly bodyLength bytes with a Content-Length.
    HttpClientReply* send(const HttpRequest& request, std::unique_ptr<QIODevice> body, qint64 bodyLength = -1);
    // A small in-memory body; an empty body of a GET or HEAD is sent with no length at all.
    HttpClientReply* send(const HttpRequest& request, const QByteArray& body = {});

    // Fails every unfinished reply with HttpError::Aborted and closes the connection.
    void close();

    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    bool isConnected() const { return m_socket && m_socketReady; }
    // TCP connections opened so far (a batch over one kept-alive connection opens one).
    int connectionsOpened() const { return m_connectionsOpened; }

private:
    friend class HttpClientReply;
    enum class Phase { Idle, Connecting, Sending, AwaitContinue, AwaitResponse };

    void scheduleNext();
    void startNext();
    void openSocket();
    void connectTls(const QHostAddress& address, const QString& hostName);
    void onHostFound(const QHostInfo& info);
    void watchSocket();
    void failConnectLater(HttpError error, const QString& message);
    void dropSocket();
    void onConnected();
    void beginExchange();
    void writeRequestStart();
    void startBody();
    void onBodyDone();
    void onBytesWritten();
    void onReadyRead();
    bool readAvailable();
    void completeResponse();
    void onDisconnected();
    void onSocketError();
    void onTimeout();
    void failCurrent(HttpError error, const QString& message);
    void finishCurrent(HttpError error, const QString& message, HttpResponse response = {});
    void armTimer(std::chrono::milliseconds timeout);
    qint64 pendingWrite() const;
    QString peerText() const;

    void abortReply(HttpClientReply* reply);
    void forget(HttpClientReply* reply);

    QString m_host;
    quint16 m_port;
    HttpClientOptions m_options;
    QTcpSocket* m_socket = nullptr;
    detail::TlsSocket* m_tls = nullptr;  // the same socket under TLS
    bool m_socketReady = false;
    int m_connectionsOpened = 0;
    int m_lookupId = -1;  // a host name being looked up for a TLS connection

    QList<QPointer<HttpClientReply>> m_queue;
    QPointer<HttpClientReply> m_current;
    Phase m_phase = Phase::Idle;
    detail::HttpBodyWriter* m_writer = nullptr;
    bool m_bodyStarted = false;
    HttpResponseParser m_parser;
    QByteArray m_input;
    QTimer m_timer;
    bool m_nextScheduled = false;
};

} // namespace ovra::http
