#pragma once

#include "models/ovra_file.h"

#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace ovra::http {
class HttpClient;
class HttpClientReply;
} // namespace ovra::http

namespace ovra::logger {
class LogService;
}

namespace ovra {

// Uploads one batch of files to a peer's receiver, one request per file over one connection,
// strictly one after another. Emits the receiver's answer per file ("OK", "FINISHED"), or
// "ERROR" once, after which the batch ends.
class FileSender : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 port = 9091;
    // Files up to this size are read ahead, one at a time.
    static constexpr qint64 prefetchBytes = 64 * 1024;

    // Connections leave from `source` (null: the system's choice).
    FileSender(logger::LogService& log, QHostAddress source = {}, QObject* parent = nullptr);
    ~FileSender() override;

    // Starts the batch; answers and progress arrive as signals. `total` is the batch's
    // totalBytes() when the caller has it already; otherwise the files are measured here.
    void sendFiles(const QList<OvraFile>& files, const QString& ip,
                   std::optional<qint64> total = std::nullopt);
    void cancel();

    // The sum of the files' lengths on disk; absent with the reason when one cannot be read.
    static std::optional<qint64> totalBytes(const QList<OvraFile>& files, QString* error);

signals:
    void answered(const QString& answer, int fileIndex);
    // Bytes of the whole batch handed to the connection so far.
    void progress(qint64 sent, qint64 total);
    void finished();

private:
    void sendNext();
    void onReply();
    void fail(const QString& error);
    // Reads the file after the one in flight while the receiver handles that one, when it is
    // small: its upload then starts from memory the moment the answer arrives.
    void prefetchNext();
    bool stillAsReadAhead(const QString& path) const;

    logger::LogService& m_log;
    QHostAddress m_source;
    std::unique_ptr<http::HttpClient> m_client;
    QPointer<http::HttpClientReply> m_reply;
    QList<OvraFile> m_files;
    int m_next = 0;
    qint64 m_total = 0;
    qint64 m_doneBytes = 0;
    bool m_running = false;
    struct ReadAhead {
        int index = -1;  // none
        QByteArray bytes;
        QDateTime modified;  // the file's time when read
    };
    ReadAhead m_readAhead;
};

} // namespace ovra
