#include "core/file_transfer/file_sender.h"

#include "core/file_transfer/transfer_header.h"
#include "core/http/http_client.h"
#include "core/http/pinned_client_options.h"
#include "log_service.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace ovra {

FileSender::FileSender(logger::LogService& log, QHostAddress source, QObject* parent)
    : QObject(parent), m_log(log), m_source(std::move(source))
{
}

FileSender::~FileSender()
{
    m_running = false;
    if (m_client)
        m_client->close();
}

std::optional<qint64> FileSender::totalBytes(const QList<OvraFile>& files, QString* error)
{
    qint64 total = 0;
    for (const auto& file : files) {
        // isFile() is one stat and false for a missing file; exists() would add another call.
        const QFileInfo info(file.path);
        if (!info.isFile()) {
            if (error)
                *error = QStringLiteral("Cannot read %1: no such file.").arg(file.path);
            return std::nullopt;
        }
        total += info.size();
    }
    return total;
}

void FileSender::sendFiles(const QList<OvraFile>& files, const QString& ip, std::optional<qint64> total)
{
    m_files = files;
    m_next = 0;
    m_doneBytes = 0;
    m_running = true;
    m_client = std::make_unique<http::HttpClient>(ip, port, http::pinnedClientOptions(m_source));
    QString error;
    if (!total)
        total = totalBytes(files, &error);
    if (!total) {
        // Reported from the event loop, like every other answer.
        QMetaObject::invokeMethod(this, [this, error] { fail(error); }, Qt::QueuedConnection);
        return;
    }
    m_total = *total;
    sendNext();
}

void FileSender::cancel()
{
    m_running = false;
    if (m_reply)
        m_reply->abort();
}

void FileSender::sendNext()
{
    if (!m_running)
        return;
    if (m_next >= m_files.size()) {
        m_running = false;
        emit finished();
        return;
    }
    const OvraFile& file = m_files[m_next];
    // The body writer reads in large blocks itself; Qt's read buffer would only add a copy and
    // two reads past the end of every small file.
    auto body = std::make_unique<QFile>(file.path);
    if (!body->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        fail(QStringLiteral("Cannot read %1: %2").arg(file.path, body->errorString()));
        return;
    }
    TransferHeader header;
    header.name = file.name;
    header.batchBytes = m_total;
    header.batchCount = m_files.size();
    header.fileSize = body->size();
    header.id = file.id;

    http::HttpRequest request;
    request.headers.set("header", header.toText().toUtf8());
    m_reply = m_client->send(request, std::move(body), -1);
    const qint64 before = m_doneBytes;
    connect(m_reply, &http::HttpClientReply::uploadProgress, this,
            [this, before](qint64 sent, qint64) { emit progress(before + sent, m_total); });
    connect(m_reply, &http::HttpClientReply::finished, this, &FileSender::onReply);
}

void FileSender::onReply()
{
    http::HttpClientReply* reply = m_reply;
    if (!reply)
        return;
    reply->deleteLater();
    m_reply.clear();
    if (!m_running)
        return;
    if (reply->error() != http::HttpError::None) {
        fail(reply->errorString());
        return;
    }
    const QByteArray body = reply->body();
    const QString answer = QString::fromUtf8(body);
    if (answer.toUtf8() != body) {
        fail(QStringLiteral("The receiver's answer is not valid UTF-8."));
        return;
    }
    m_doneBytes += reply->bytesSent();
    emit answered(answer, m_next);
    ++m_next;
    sendNext();
}

void FileSender::fail(const QString& error)
{
    if (!m_running)
        return;
    m_running = false;
    m_log.report(QStringLiteral("FILE_TRANSFER_SEND"), error);
    if (m_client)
        m_client->close();
    emit answered(QStringLiteral("ERROR"), m_next);
    emit finished();
}

} // namespace ovra
