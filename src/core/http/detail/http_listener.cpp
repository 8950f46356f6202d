/*
 * Accepts TCP connections as a plain QTcpSocket or, when a server TLS context is set, as a
 * TlsSocket, and admits each one before emitting socketAccepted. The count per peer address and
 * the count of peers that are not preferred both rise in admit and fall when the socket is
 * destroyed, so the limits track sockets that are still alive.
 */
#include "core/http/detail/http_listener.h"

#include "core/http/detail/tls_server_context.h"
#include "core/http/detail/tls_socket.h"
#include "core/http/http_log.h"

#include <QTcpSocket>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace ovra::http::detail {

HttpListener::HttpListener(std::shared_ptr<TlsServerContext> tls, QObject* parent)
    : QTcpServer(parent), m_tls(std::move(tls))
{
}

HttpListener::~HttpListener() = default;

void HttpListener::incomingConnection(qintptr descriptor)
{
    if (m_tls) {
        auto* socket = new TlsSocket(descriptor, m_tls, this);
        // A TlsSocket that construction did not leave connected is dropped here.
        if (socket->state() != QAbstractSocket::ConnectedState) {
            qCWarning(lcOvraHttp) << "cannot adopt accepted socket:" << socket->errorString();
            delete socket;
            return;
        }
        if (admit(socket))
            emit socketAccepted(socket);
        return;
    }
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        qCWarning(lcOvraHttp) << "cannot adopt accepted socket:" << socket->errorString();
        // This socket never adopted the descriptor, so on Unix the descriptor is closed by hand
        // afterwards.
        delete socket;
#ifdef Q_OS_UNIX
        ::close(int(descriptor));
#endif
        return;
    }
    if (admit(socket))
        emit socketAccepted(socket);
}

bool HttpListener::admit(QTcpSocket* socket)
{
    const QHostAddress peer = socket->peerAddress();
    const bool other = m_admission.preferred && !m_admission.preferred(peer);
    // operator[] inserts a zero entry for a new peer; a refusal removes that entry again, so
    // refused peers leave nothing behind.
    int& fromPeer = m_perAddress[peer];
    // With perAddress 4, a fifth connection from one address is refused; with othersLimit 0, every
    // peer that is not preferred is refused.
    const bool refused = (m_admission.perAddress > 0 && fromPeer >= m_admission.perAddress)
        || (other && m_others >= m_admission.othersLimit);
    if (refused) {
        if (fromPeer == 0)
            m_perAddress.remove(peer);
        qCDebug(lcOvraHttp) << "connection from" << peer.toString() << "refused: too many open";
        delete socket;  // closes the descriptor
        return false;
    }
    ++fromPeer;
    if (other)
        ++m_others;
    // The address and the preferred verdict are captured at admission, so the decrement hits the
    // same key and counter that were raised.
    connect(socket, &QObject::destroyed, this, [this, peer, other] {
        if (--m_perAddress[peer] <= 0)
            m_perAddress.remove(peer);
        if (other)
            --m_others;
    });
    return true;
}

} // namespace ovra::http::detail
