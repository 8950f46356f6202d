#include "core/encryption/my_http_overrides.h"

#include <QCryptographicHash>
#include <QSslSocket>

#include <atomic>

namespace ovra::encryption {
namespace {

QByteArray derDigest(const QSslCertificate& certificate)
{
    if (certificate.isNull())
        return {};
    return QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256);
}

bool acceptsWithPin(const QByteArray& pinnedDigest, const QSslCertificate& peer,
                    const QList<QSslError>& errors)
{
    if (pinnedDigest.isEmpty() || peer.isNull() || derDigest(peer) != pinnedDigest)
        return false;
    // Errors about no certificate or about another one in the chain are not covered by the pin.
    for (const QSslError& error : errors) {
        if (derDigest(error.certificate()) != pinnedDigest)
            return false;
    }
    return true;
}

std::atomic<std::shared_ptr<const MyHttpOverrides>> g_installed;

const char* const kPinProperty = "ovra.pinnedCertificateDigest";
const char* const kHandlerProperty = "ovra.pinnedCertificateHandler";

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

QSslConfiguration MyHttpOverrides::clientConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return configuration;
}

bool MyHttpOverrides::acceptsUnverified(const QSslCertificate& peer,
                                        const QList<QSslError>& errors) const
{
    return acceptsWithPin(m_pinnedDigest, peer, errors);
}

void MyHttpOverrides::configureClientSocket(QSslSocket& socket) const
{
    socket.setSslConfiguration(clientConfiguration());
    // The pin lives on the socket so that configuring it again replaces the pin instead of
    // adding a second handler, and the handler never refers to this object.
    socket.setProperty(kPinProperty, m_pinnedDigest);
    if (socket.property(kHandlerProperty).toBool())
        return;
    socket.setProperty(kHandlerProperty, true);
    // Direct connection: ignoreSslErrors() only counts when called from inside the signal.
    QObject::connect(&socket, &QSslSocket::sslErrors, &socket,
                     [&socket](const QList<QSslError>& errors) {
                         const QByteArray pin = socket.property(kPinProperty).toByteArray();
                         if (acceptsWithPin(pin, socket.peerCertificate(), errors))
                             socket.ignoreSslErrors();
                     },
                     Qt::DirectConnection);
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
