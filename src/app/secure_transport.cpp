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
    encryption::MyHttpOverrides::install(std::make_shared<const encryption::MyHttpOverrides>(
        encryption::MyHttpOverrides::fromCert(m_identity->initCerts())));
}

} // namespace ovra
