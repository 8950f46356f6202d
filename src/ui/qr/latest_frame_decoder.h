#pragma once

#include "core/async/worker_thread.h"

#include <QImage>
#include <QObject>
#include <QStringList>

#include <functional>

namespace ovra::ui {

using QrDecode = std::function<QStringList(const QImage&)>;

// Reads codes on the decoder's own thread: one picture in, its texts out, nothing shared.
class QrDecodeWorker : public QObject {
    Q_OBJECT
public:
    explicit QrDecodeWorker(QrDecode decode) : m_decode(std::move(decode)) {}

    void run() {}
    void decode(const QImage& picture, quint64 round) { emit decoded(m_decode(picture), round); }

signals:
    void decoded(const QStringList& texts, quint64 round);

private:
    QrDecode m_decode;
};

// Reads QR codes from camera pictures away from the main thread. A camera gives pictures faster
// than they can be read, so while one is being read only the newest waiting picture is kept,
// and it is read next: never a queue. Results come back on the main thread through decoded().
// Destroying it waits for the picture being read; its result is dropped.
class LatestFrameDecoder : public QObject {
    Q_OBJECT
public:
    explicit LatestFrameDecoder(QrDecode decode, QObject* parent = nullptr);

    // Reads the picture now if the reader is idle, else keeps it in place of the waiting one.
    void submit(const QImage& picture);
    // Drops the waiting picture and the result of the one being read.
    void clear();
    bool busy() const { return m_busy; }

signals:
    void decoded(const QStringList& texts);

private:
    void send(const QImage& picture);
    void onDecoded(const QStringList& texts, quint64 round);

    WorkerThread<QrDecodeWorker> m_worker;
    bool m_busy = false;
    QImage m_waiting;
    quint64 m_round = 0;  // results of earlier rounds were cleared
};

} // namespace ovra::ui
