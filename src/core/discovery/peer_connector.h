#pragma once

#include <QHostAddress>
#include <QIODevice>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace ovra::discovery {

// Opens a connection to a peer's discovery port with a time-out. The seam that lets the sweep
// be exercised without sockets or real time.
class PeerConnector {
public:
    // The connected stream, or null when the attempt failed or ran out of time.
    using Done = std::function<void(std::unique_ptr<QIODevice>)>;

    virtual ~PeerConnector() = default;

    // `done` runs exactly once on the caller's thread (usually later; callers must not rely on
    // it), unless `context` is destroyed first: then the attempt is dropped, its socket closed.
    virtual void connectTo(const QString& host, quint16 port, std::chrono::milliseconds timeout,
                           QObject* context, Done done) = 0;
};

// The real connector: a TCP connection from `source` (null: the system's choice) that is aborted
// when the time-out passes first, so a connection completing late is closed at once.
class TcpPeerConnector : public PeerConnector {
public:
    explicit TcpPeerConnector(QHostAddress source = {}) : m_source(std::move(source)) {}
    void connectTo(const QString& host, quint16 port, std::chrono::milliseconds timeout,
                   QObject* context, Done done) override;

private:
    QHostAddress m_source;
};

} // namespace ovra::discovery
