#pragma once

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>

#include <functional>
#include <memory>

class QTcpSocket;

namespace ovra::http::detail {

// Accepts sockets and, for TLS, starts the server handshake itself, so a peer that never
// completes it is subject to the connection's stall time-out like any other slow peer.
class TlsServerContext;

class HttpListener : public QTcpServer {
    Q_OBJECT
public:
    // Who may hold a connection. A connection over its address's share, or from a peer that is
    // not preferred while the others already hold othersLimit connections, is closed at accept,
    // before any TLS work. A connection counts until its socket is deleted.
    struct Admission {
        int perAddress = 0;                                  // zero: no bound
        std::function<bool(const QHostAddress&)> preferred;  // null: every peer is
        int othersLimit = 0;
    };

    // `tls` null: plain TCP.
    explicit HttpListener(std::shared_ptr<TlsServerContext> tls, QObject* parent = nullptr);
    ~HttpListener() override;

    void setAdmission(Admission admission) { m_admission = std::move(admission); }

signals:
    void socketAccepted(QTcpSocket* socket);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    bool admit(QTcpSocket* socket);

    std::shared_ptr<TlsServerContext> m_tls;
    Admission m_admission;
    QHash<QHostAddress, int> m_perAddress;
    int m_others = 0;
};

} // namespace ovra::http::detail
