/*
 * Sends one permission request per call over a new HttpClient parented to this object. The
 * sender's name and id go in a header and the file count goes in the body. The outcome, either an
 * HTTP error or the answer body, reaches the caller's callback as a PermissionReply. The client is
 * scheduled for deletion once its reply finishes.
 */
#include "core/file_transfer/permission_client.h"

#include "core/http/http_client.h"
#include "core/misc/received_content.h"
#include "store/settings.h"

#include <QMetaObject>

namespace ovra {

PermissionClient::PermissionClient(const settings::Settings& settings, PlatformKind platform,
                                   QHostAddress source, QObject* parent)
    : QObject(parent), m_settings(settings), m_platform(platform), m_source(std::move(source))
{
}

void PermissionClient::requestPermission(const QString& ip, int fileCount, Callback done,
                                         quint16 port)
{
    PermissionReply failure;
    QByteArray header;
    try {
        // A settings value that cannot be made into the header throws. That becomes an
        // InvalidRequest failure, and nothing is sent.
        header = permission::headerValue(
            fixInvalidHeader(m_platform, m_settings.get(settings::Name)), m_settings.get(settings::Id));
    } catch (const std::exception& error) {
        failure = {http::HttpError::InvalidRequest, QString::fromUtf8(error.what()), {}};
    }
    if (!failure.ok()) {
        // The call is queued so that even an early failure reaches the callback from the event
        // loop, never inside requestPermission.
        QMetaObject::invokeMethod(
            this, [done = std::move(done), failure] { if (done) done(failure); },
            Qt::QueuedConnection);
        return;
    }

    http::HttpClientOptions options;
    options.responseTimeout = std::chrono::milliseconds(0);  // a person is deciding
    // The valid answers are single short words, so a small cap is enough.
    options.maxResponseBody = 1024;
    options.sourceAddress = m_source;
    auto* client = new http::HttpClient(ip, port, options, this);
    http::HttpRequest request;
    request.headers.set(QByteArray(permission::kHeaderName.data()), header);
    auto* reply = client->send(request, permission::bodyFor(fileCount));
    connect(reply, &http::HttpClientReply::finished, this, [client, reply, done = std::move(done)] {
        PermissionReply result;
        result.error = reply->error();
        result.message = reply->errorString();
        // The body is read only when no error was reported.
        if (result.ok())
            result.answer = QString::fromUtf8(reply->body());
        client->deleteLater();
        if (done)
            done(result);
    });
}

} // namespace ovra
