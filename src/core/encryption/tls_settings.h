#pragma once

#include <QString>

namespace ovra::encryption {

// Deployment values that belong with the shipped certificate and key files.
// The pass phrase is a secret: never log it, show it or put it in an error text.
struct TlsSettings {
    QString passphrase;  // decrypts cert.aes and key.aes, and opens the PEM private key
    QString certMd5;     // lower-case hex MD5 of the decrypted certificate PEM
    QString keyMd5;      // lower-case hex MD5 of the decrypted key PEM
};

} // namespace ovra::encryption
