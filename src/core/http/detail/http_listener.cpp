#include "core/http/detail/http_listener.h"

#include "core/http/detail/tls_server_context.h"
#include "core/http/detail/tls_socket.h"
#include "core/http/http_log.h"

#include <QSslSocket>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace ovra::http::detail {

HttpListener::HttpListener(std::optional<QSslConfiguration> tls, QObject* parent)
    : QTcpServer(parent), m_tls(std::move(tls))
{
    if (m_tls)
        m_fastTls = TlsServerContext::create(*m_tls);
}

HttpListener::~HttpListener() = default;

void HttpListener::incomingConnection(qintptr descriptor)
{
    if (m_fastTls) {
        auto* socket = new TlsSocket(descriptor, m_fastTls, this);
        if (socket->state() != QAbstractSocket::ConnectedState) {
            qCWarning(lcOvraHttp) << "cannot adopt accepted socket:" << socket->errorString();
            delete socket;
            return;
        }
        emit socketAccepted(socket);
        return;
    }
    QTcpSocket* socket = m_tls ? new QSslSocket(this) : new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        qCWarning(lcOvraHttp) << "cannot adopt accepted socket:" << socket->errorString();
        delete socket;
#ifdef Q_OS_UNIX
        ::close(int(descriptor));
#endif
        return;
    }
    if (auto* ssl = qobject_cast<QSslSocket*>(socket)) {
        ssl->setSslConfiguration(*m_tls);
        ssl->startServerEncryption();
    }
    emit socketAccepted(socket);
}

} // namespace ovra::http::detail
