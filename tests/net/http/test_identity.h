#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QStringList>

namespace ovra::test {

// A throw-away self-signed certificate and key made at test time (EC P-256).
struct TestIdentity {
    QSslCertificate certificate;
    QSslKey key;

    QSslConfiguration serverConfiguration() const;
    // Trusts exactly this certificate and nothing else.
    QSslConfiguration clientTrustingIt() const;
};

// ipAddresses become subjectAltName IP entries; an empty list leaves only the common name.
TestIdentity makeTestIdentity(const QString& commonName, const QStringList& ipAddresses);

// One identity per test run, valid for 127.0.0.2 and 127.0.0.3.
const TestIdentity& sharedTestIdentity();

} // namespace ovra::test
