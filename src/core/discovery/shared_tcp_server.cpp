#include "core/discovery/shared_tcp_server.h"

#include "core/network/shared_port.h"

namespace ovra::discovery {

bool SharedTcpServer::listenShared(const QHostAddress& address, quint16 port)
{
    // QTcpServer cannot set SO_REUSEPORT itself; the shared socket is made once, in one place.
    return ovra::listenShared(*this, address, port, &m_bindError);
}

} // namespace ovra::discovery
