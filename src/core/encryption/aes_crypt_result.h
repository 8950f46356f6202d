#pragma once

#include <QByteArray>
#include <QString>

namespace ovra::encryption {

enum class AesCryptError {
    none,
    emptyPassphrase,
    notAesCrypt,         // no "AES" signature
    unsupportedVersion,  // only version 2 is read
    truncated,           // the file ends inside a field
    wrongPassphrase,     // the key block's HMAC does not match: wrong pass phrase or damaged header
    tampered,            // the content's HMAC does not match, or the content is malformed
    tooLarge,
    fileError,
    cryptoFailure,       // OpenSSL refused an operation
};

// Outcome of an AES Crypt operation: data on success, otherwise an error kind and a readable text.
// Texts never contain the pass phrase.
struct AesCryptResult {
    AesCryptError error = AesCryptError::none;
    QString message;
    QByteArray data;

    bool ok() const { return error == AesCryptError::none; }

    static AesCryptResult success(QByteArray data) { return {AesCryptError::none, {}, std::move(data)}; }
    static AesCryptResult failure(AesCryptError error, QString message)
    {
        return {error, std::move(message), {}};
    }
};

} // namespace ovra::encryption
