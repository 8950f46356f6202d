/*
 * Holds each handed-over connection in a map keyed by its raw device pointer, together with a
 * one-shot chunk handler and its own silence timer. read() registers the connection and wires
 * readyRead, the close signals and the timer to onReadyRead() and close(). onReadyRead() reads at
 * most kMaxDescriptorBytes, runs the handler once and closes. close() is the single way out: it
 * removes the entry, disconnects, stops the timer, aborts or closes the device, defers its
 * deletion and emits allClosed when the map empties. The destructor aborts any open sockets
 * without emitting.
 */
#include "core/discovery/greeting_readers.h"

#include "core/discovery/discovery_limits.h"

#include <QAbstractSocket>
#include <QTimer>

namespace ovra::discovery {

// Owns the connection; the map key is only a raw pointer to it.
struct GreetingReaders::Reader {
    std::unique_ptr<QIODevice> connection;
    OnChunk onChunk;
    std::unique_ptr<QTimer> silence;
};

GreetingReaders::GreetingReaders(std::chrono::milliseconds silentTimeout, QObject* parent)
    : QObject(parent), m_silentTimeout(silentTimeout)
{
}

GreetingReaders::~GreetingReaders()
{
    for (auto& [device, reader] : m_readers) {
        // Disconnecting first keeps the abort from sending close signals into an object being
        // destroyed; the map then deletes the readers.
        device->disconnect(this);
        if (auto* socket = qobject_cast<QAbstractSocket*>(device))
            socket->abort();
    }
}

void GreetingReaders::read(std::unique_ptr<QIODevice> connection, OnChunk onChunk)
{
    if (!connection)
        return;
    QIODevice* device = connection.get();
    // The read buffer is capped at one descriptor, so a peer cannot make the socket buffer more.
    if (auto* socket = qobject_cast<QAbstractSocket*>(device))
        socket->setReadBufferSize(kMaxDescriptorBytes);

    auto reader = std::make_unique<Reader>();
    reader->connection = std::move(connection);
    reader->onChunk = std::move(onChunk);
    reader->silence = std::make_unique<QTimer>();
    reader->silence->setSingleShot(true);
    // The timer closes the reader whether or not data ever came.
    connect(reader->silence.get(), &QTimer::timeout, this, [this, device] { close(device); });
    reader->silence->start(m_silentTimeout);

    connect(device, &QIODevice::readyRead, this, [this, device] { onReadyRead(device); });
    if (auto* socket = qobject_cast<QAbstractSocket*>(device)) {
        // Queued, so close() and its deleteLater run after the socket has returned from emitting.
        connect(socket, &QAbstractSocket::disconnected, this, [this, device] { close(device); },
                Qt::QueuedConnection);
        connect(socket, &QAbstractSocket::errorOccurred, this, [this, device] { close(device); },
                Qt::QueuedConnection);
    } else {
        connect(device, &QIODevice::readChannelFinished, this, [this, device] { close(device); },
                Qt::QueuedConnection);
    }
    m_readers.emplace(device, std::move(reader));

    // Data may have arrived before anyone listened for it.
    if (device->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, [this, device] { onReadyRead(device); },
                                  Qt::QueuedConnection);
}

void GreetingReaders::onReadyRead(QIODevice* device)
{
    const auto found = m_readers.find(device);
    if (found == m_readers.end())
        return;
    const QByteArray chunk = device->read(kMaxDescriptorBytes);
    // An empty read leaves the reader waiting for more data or for its timer.
    if (chunk.isEmpty())
        return;
    // Taken out first: the handler may add devices, and nothing it does reaches this reader.
    OnChunk onChunk = std::move(found->second->onChunk);
    found->second->onChunk = nullptr;
    if (onChunk)
        onChunk(chunk);
    // Closed after the first non-empty chunk, whatever the handler made of it.
    close(device);
}

void GreetingReaders::close(QIODevice* device)
{
    const auto found = m_readers.find(device);
    if (found == m_readers.end())
        return;
    std::unique_ptr<Reader> reader = std::move(found->second);
    m_readers.erase(found);
    // Later queued calls of onReadyRead or close find no entry and return.
    device->disconnect(this);
    reader->silence->stop();
    if (auto* socket = qobject_cast<QAbstractSocket*>(device)) {
        // Whatever is still queued goes out (nothing, for a reader), then the socket closes.
        socket->flush();
        socket->abort();
    } else {
        device->close();
    }
    // The device may be inside one of its own signals right now.
    reader->connection.release()->deleteLater();
    // Emitted each time the map becomes empty, so it can fire more than once.
    if (m_readers.empty())
        emit allClosed();
}

} // namespace ovra::discovery
