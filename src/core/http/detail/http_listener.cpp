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
        if (socket->state() != QAbstractSocket::ConnectedState) {
            qCWarning(lcOvraHttp) << "cannot adopt accepted socket:" << socket->errorString();
            delete socket;
            return;
        }
        emit socketAccepted(socket);
        return;
    }
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        qCWarning(lcOvraHttp) << "cannot adopt accepted socket:" << socket->errorString();
        delete socket;
#ifdef Q_OS_UNIX
        ::close(int(descriptor));
#endif
        return;
    }
    emit socketAccepted(socket);
}

} // namespace ovra::http::detail
