#include "core/http/pinned_client_options.h"

#include "core/encryption/my_http_overrides.h"

#include <QSslSocket>

namespace ovra::http {

HttpClientOptions pinnedClientOptions()
{
    HttpClientOptions options;
    const auto overrides = encryption::MyHttpOverrides::installed();
    options.tls = overrides->clientConfiguration();
    options.configureTls = [overrides](QSslSocket& socket) { overrides->configureClientSocket(socket); };
    options.pinnedCertificateDigest = overrides->pinnedDigest();
    return options;
}

} // namespace ovra::http
