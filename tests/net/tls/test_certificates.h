#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>

namespace ovra::test {

// A certificate and its (unencrypted) key made at test time with OpenSSL.
struct TestIdentity {
    QSslCertificate certificate;
    QSslKey key;
};

// A self-signed server certificate (P-256) with the given common name and IP address entries.
TestIdentity makeSelfSigned(const QString& commonName, const QStringList& ipAddresses);

// A certificate authority, and a server certificate it signs.
TestIdentity makeAuthority(const QString& commonName);
TestIdentity makeSignedBy(const TestIdentity& authority, const QString& commonName,
                          const QStringList& ipAddresses);

} // namespace ovra::test
