#pragma once

#include "core/http/http_error.h"
#include "core/http/http_request.h"
#include "core/http/http_response.h"

#include <QIODevice>
#include <QObject>
#include <QPointer>

#include <memory>

namespace ovra::http {

class HttpClient;

// One request sent through an HttpClient. finished() is emitted exactly once, always from the
// event loop (never from inside HttpClient::send), on success and on failure alike; then
// error() tells which. The reply belongs to its client; delete it with deleteLater() when done.
class HttpClientReply : public QObject {
    Q_OBJECT
public:
    ~HttpClientReply() override;

    bool isFinished() const { return m_finished; }
    HttpError error() const { return m_error; }
    QString errorString() const { return m_errorString; }

    const HttpResponse& response() const { return m_response; }
    int statusCode() const { return m_response.status; }
    QByteArray body() const { return m_response.body; }

    qint64 bytesSent() const { return m_bytesSent; }
    qint64 bodyLength() const { return m_bodyLength; }  // -1 when sent chunked

    // Cancels the request; finished() follows with HttpError::Aborted unless it already finished.
    void abort();

signals:
    // Body bytes handed to the connection so far (at most about 1 MiB ahead of the peer).
    void uploadProgress(qint64 bytesSent, qint64 bytesTotal);
    void finished();

private:
    friend class HttpClient;
    HttpClientReply(HttpClient* client, HttpRequest request, std::unique_ptr<QIODevice> body, qint64 bodyLength);
    void complete(HttpError error, const QString& message, HttpResponse response = {});

    QPointer<HttpClient> m_client;
    HttpRequest m_request;
    std::unique_ptr<QIODevice> m_bodyDevice;
    qint64 m_bodyLength;
    qint64 m_bytesSent = 0;
    HttpResponse m_response;
    HttpError m_error = HttpError::None;
    QString m_errorString;
    bool m_finished = false;
};

} // namespace ovra::http
