/*
 * Builds client options that use only the system trust store, pin the certificate digest of the
 * installed overrides and leave from the given source address.
 */
#include "core/http/pinned_client_options.h"

#include "core/encryption/my_http_overrides.h"

namespace ovra::http {

HttpClientOptions pinnedClientOptions(const QHostAddress& source)
{
    HttpClientOptions options;
    options.tls = TlsTrust();  // the system's trust, nothing added
    options.pinnedCertificateDigest = encryption::MyHttpOverrides::installed()->pinnedDigest();
    options.sourceAddress = source;
    return options;
}

} // namespace ovra::http
