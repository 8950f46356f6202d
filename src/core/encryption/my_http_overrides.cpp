#include "core/encryption/my_http_overrides.h"

#include <QCryptographicHash>
#include <QList>

#include <atomic>

namespace ovra::encryption {
namespace {

QByteArray derDigest(const QSslCertificate& certificate)
{
    if (certificate.isNull())
        return {};
    return QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256);
}

std::atomic<std::shared_ptr<const MyHttpOverrides>> g_installed;

} // namespace

MyHttpOverrides::MyHttpOverrides() = default;

MyHttpOverrides::MyHttpOverrides(QSslCertificate instanceCertificate)
    : m_instanceCertificate(std::move(instanceCertificate)),
      m_pinnedDigest(derDigest(m_instanceCertificate))
{
}

MyHttpOverrides MyHttpOverrides::fromCert(const std::optional<Cert>& cert)
{
    if (!cert)
        return MyHttpOverrides();
    const QList<QSslCertificate> chain = QSslCertificate::fromData(cert->cert, QSsl::Pem);
    return chain.isEmpty() ? MyHttpOverrides() : MyHttpOverrides(chain.first());
}

void MyHttpOverrides::install(std::shared_ptr<const MyHttpOverrides> overrides)
{
    g_installed.store(std::move(overrides));
}

std::shared_ptr<const MyHttpOverrides> MyHttpOverrides::installed()
{
    std::shared_ptr<const MyHttpOverrides> current = g_installed.load();
    if (!current) {
        static const auto nothingPinned = std::make_shared<const MyHttpOverrides>(MyHttpOverrides());
        return nothingPinned;
    }
    return current;
}

} // namespace ovra::encryption
