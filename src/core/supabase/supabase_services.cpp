/*
 * Uploads one file as a Supabase Storage object. uploadFile reads the file, checks that the
 * endpoint is https with a host, builds the target with objectTarget and adds the optional CA
 * certificates. It then POSTs the body with the key in two headers and waits for the reply. Every
 * refusal or failed answer goes through fail(), which logs one entry and returns false, so
 * uploadFile yields false at the first problem and true only on a 2xx status.
 */
#include "core/supabase/supabase_services.h"

#include "core/http/http_client.h"
#include "log_service.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <qcoro/qcorosignal.h>

#include <iostream>

namespace ovra::supabase {

namespace {

const QString kLogSource = QStringLiteral("SUPABASE_STORAGE");
constexpr int kMaxQuotedAnswer = 300;

// The answer's text for the log, short and without the key should an endpoint echo it back.
QString quotedAnswer(const QByteArray& body, const QString& key)
{
    // The text is cut to 300 bytes before decoding, so a multibyte character split at the edge
    // turns into a replacement character. simplified() folds newlines, which keeps the quote on
    // one log line.
    QString text = QString::fromUtf8(body.left(kMaxQuotedAnswer)).simplified();
    if (!key.isEmpty())
        text.replace(key, QStringLiteral("<key>"));
    return text;
}

} // namespace

SupabaseServices::SupabaseServices(StorageSettings settings, logger::LogService& log)
    : m_settings(std::move(settings)), m_log(log)
{
}

std::optional<QByteArray> SupabaseServices::objectTarget(const QUrl& endpoint, const QString& bucket,
                                                         const QString& path)
{
    QByteArray target = endpoint.path(QUrl::FullyEncoded).toUtf8();
    while (target.endsWith('/'))
        target.chop(1);
    target += "/storage/v1/object";
    // The bucket is checked like any path segment. For example, bucket "logs" with path
    // "day/x.zip" gives "/base/storage/v1/object/logs/day/x.zip", while "a/../b" or "a//b" gives
    // nullopt. A space inside a segment becomes %20.
    for (const QString& segment : QStringList{bucket} + path.split(u'/')) {
        if (segment.isEmpty() || segment == u"." || segment == u"..")
            return std::nullopt;
        target += '/' + QUrl::toPercentEncoding(segment);
    }
    return target;
}

QCoro::Task<bool> SupabaseServices::uploadFile(QString file, QString path)
{
    // Read whole before anything waits: what goes up is what the file holds now.
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        co_return fail(QStringLiteral("Cannot read %1: %2").arg(file, source.errorString()));
    const QByteArray body = source.readAll();
    source.close();

    const QUrl endpoint(m_settings.endpoint.trimmed(), QUrl::StrictMode);
    // The key must never travel in clear.
    if (!endpoint.isValid() || endpoint.scheme() != u"https" || endpoint.host().isEmpty())
        co_return fail(QStringLiteral("The storage endpoint is not an https address"));
    const auto target = objectTarget(endpoint, m_settings.bucket, path);
    if (!target)
        co_return fail(QStringLiteral("Not a storage object path: %1").arg(path));

    QSslConfiguration tls;  // the system's roots; the CA file's certificates beside them
    if (!m_settings.caFile.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(m_settings.caFile, QSsl::Pem);
        if (extra.isEmpty())
            co_return fail(QStringLiteral("No CA certificate in %1").arg(m_settings.caFile));
        tls.setCaCertificates(extra);
    }
    http::HttpClientOptions options;
    options.tls = tls;
    options.responseTimeout = kResponseTimeout;
    options.maxResponseBody = kMaxAnswerBytes;
    // port(443) supplies 443 when the endpoint names no port.
    http::HttpClient client(endpoint.host(), quint16(endpoint.port(443)), options);

    http::HttpRequest request;
    request.method = "POST";
    request.target = *target;
    const QByteArray key = m_settings.accessKey.toUtf8();
    request.headers.append("Authorization", "Bearer " + key);
    request.headers.append("apikey", key);
    request.headers.append("Content-Type", "application/octet-stream");
    http::HttpClientReply* reply = client.send(request, body);
    co_await qCoro(reply, &http::HttpClientReply::finished);

    // Used only in messages: it holds the bucket and path, never the endpoint or the key.
    const QString object = m_settings.bucket + u'/' + path;
    if (reply->error() != http::HttpError::None) {
        // The transport error text also passes through quotedAnswer, so it is shortened and any
        // echoed key is masked.
        co_return fail(QStringLiteral("Upload of %1 failed: %2")
                           .arg(object, quotedAnswer(reply->errorString().toUtf8(), m_settings.accessKey)));
    }
    // Any status outside 200 to 299, redirects included, counts as a failed upload.
    if (reply->statusCode() < 200 || reply->statusCode() > 299) {
        co_return fail(QStringLiteral("Upload of %1 answered %2: %3")
                           .arg(object)
                           .arg(reply->statusCode())
                           .arg(quotedAnswer(reply->body(), m_settings.accessKey)));
    }
    co_return true;
}

bool SupabaseServices::fail(const QString& message)
{
    m_log.report(kLogSource, message);
    std::cout << "Error captured at SUPABASE_STORAGE" << std::endl;
    return false;
}

} // namespace ovra::supabase
