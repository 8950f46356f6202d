#include "app/secure_transport.h"

#include "core/context/app_context.h"
#include "app/assets.h"
#include "app/deployment_config.h"
#include "core/encryption/my_http_overrides.h"

namespace ovra {

SecureTransport::SecureTransport(AppContext& context)
{
    logger::LogService* log = &context.log();
    m_identity = std::make_unique<encryption::TlsIdentity>(
        context.supportDirectory(), app::assetsDirectory(), app::DeploymentConfig::loadFromAssets().tls,
        [log](const logger::LogEntry& entry) { log->report(entry); });
    // Clients only compare against the certificate: the key is decrypted when a server needs it.
    encryption::MyHttpOverrides::install(std::make_shared<const encryption::MyHttpOverrides>(
        encryption::MyHttpOverrides::fromCertificate(m_identity->initCertificate())));
}

} // namespace ovra
