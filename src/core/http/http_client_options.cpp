/*
 * Converts a TLS configuration into a TlsTrust that holds each of its CA certificates as DER
 * bytes.
 */
#include "core/http/http_client_options.h"

#include <QSslCertificate>

namespace ovra::http {

TlsTrust::TlsTrust(const QSslConfiguration& configuration)
{
    for (const QSslCertificate& certificate : configuration.caCertificates())
        extraCaDer.append(certificate.toDer());
}

} // namespace ovra::http
