#include "core/file_transfer/file_sender.h"

#include "core/file_transfer/transfer_header.h"
#include "core/http/http_client.h"
#include "core/http/pinned_client_options.h"
#include "log_service.h"

#include <QBuffer>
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
    m_readAhead = {};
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
    std::unique_ptr<QIODevice> body;
    if (m_readAhead.index == m_next && stillAsReadAhead(file.path)) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(m_readAhead.bytes);
        buffer->open(QIODevice::ReadOnly);
        body = std::move(buffer);
    } else {
        // The body writer reads in large blocks itself; Qt's read buffer would only add a copy
        // and two reads past the end of every small file.
        auto opened = std::make_unique<QFile>(file.path);
        if (!opened->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            fail(QStringLiteral("Cannot read %1: %2").arg(file.path, opened->errorString()));
            return;
        }
        body = std::move(opened);
    }
    m_readAhead = {};
    TransferHeader header;
    header.name = file.name;
    header.batchBytes = m_total;
    header.batchCount = m_files.size();
    header.fileSize = body->size();
    header.id = file.id;

    http::HttpRequest request;
    request.headers.set("header", header.toText().toUtf8());
    // Sent chunked either way: a read-ahead file goes out exactly as one read at its turn would.
    m_reply = m_client->send(request, std::move(body), -1);
    // Queued: the request above is written first, in this turn.
    if (m_next + 1 < m_files.size())
        QMetaObject::invokeMethod(this, &FileSender::prefetchNext, Qt::QueuedConnection);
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

void FileSender::prefetchNext()
{
    const int index = m_next + 1;
    if (!m_running || !m_reply || index >= m_files.size() || m_readAhead.index == index)
        return;
    // Anything unusual (missing, large, changing) is left to the normal read at its turn.
    QFile file(m_files[index].path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return;
    const qint64 size = file.size();
    if (size > prefetchBytes)
        return;
    const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
    QByteArray bytes(size, Qt::Uninitialized);
    if (file.read(bytes.data(), size) != size)
        return;
    m_readAhead = {index, std::move(bytes), modified};
}

bool FileSender::stillAsReadAhead(const QString& path) const
{
    // One stat: a file removed or rewritten since is read (or missed) at its turn as before.
    const QFileInfo info(path);
    return info.isFile() && info.size() == m_readAhead.bytes.size() && info.lastModified() == m_readAhead.modified;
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
