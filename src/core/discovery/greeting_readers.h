#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QObject>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace ovra::discovery {

// Holds the connections a sweep or a remembered-address round has opened until each has
// delivered its first chunk (at most a descriptor's worth), been closed by its peer, or stayed
// silent too long; then closes them. A peer can neither hold one open nor fill memory.
class GreetingReaders : public QObject {
    Q_OBJECT
public:
    using OnChunk = std::function<void(const QByteArray&)>;

    explicit GreetingReaders(std::chrono::milliseconds silentTimeout, QObject* parent = nullptr);
    ~GreetingReaders() override;

    // Takes the connection; `onChunk` runs at most once, with the first data received.
    void read(std::unique_ptr<QIODevice> connection, OnChunk onChunk);
    int pending() const { return int(m_readers.size()); }

signals:
    // The last pending connection has been closed.
    void allClosed();

private:
    struct Reader;
    void onReadyRead(QIODevice* connection);
    void close(QIODevice* connection);

    std::chrono::milliseconds m_silentTimeout;
    std::map<QIODevice*, std::unique_ptr<Reader>> m_readers;
};

} // namespace ovra::discovery
