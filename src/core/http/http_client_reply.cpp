/*
 * Implements a reply's lifetime: it is built as a child of its client, and it completes exactly
 * once, recording the outcome, dropping the body device and queueing finished().
 */
#include "core/http/http_client_reply.h"

#include "core/http/http_client.h"

namespace ovra::http {

HttpClientReply::HttpClientReply(HttpClient* client, HttpRequest request, std::unique_ptr<QIODevice> body,
                                 qint64 bodyLength)
    : QObject(client),
      m_client(client),
      m_request(std::move(request)),
      m_bodyDevice(std::move(body)),
      m_bodyLength(bodyLength)
{
}

HttpClientReply::~HttpClientReply()
{
    // Only an unfinished reply whose client still exists calls forget; the QPointer reads null
    // once the client is destroyed.
    if (!m_finished && m_client)
        m_client->forget(this);
}

void HttpClientReply::abort()
{
    if (m_finished)
        return;
    if (m_client)
        m_client->abortReply(this);
    else
        complete(HttpError::Aborted, QStringLiteral("request aborted"));
}

void HttpClientReply::complete(HttpError error, const QString& message, HttpResponse response)
{
    // A second call, for instance after an abort, changes nothing.
    if (m_finished)
        return;
    m_finished = true;
    m_error = error;
    m_errorString = message;
    m_response = std::move(response);
    m_bodyDevice.reset();  // closes the file the body came from
    // The queued call makes finished() come from the event loop, never from inside the caller's
    // stack.
    QMetaObject::invokeMethod(this, &HttpClientReply::finished, Qt::QueuedConnection);
}

} // namespace ovra::http
