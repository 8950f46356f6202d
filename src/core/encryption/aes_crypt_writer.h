#pragma once

#include "core/encryption/aes_crypt_result.h"

#include <QByteArray>
#include <QString>

namespace ovra::encryption {

// Encrypts into the AES Crypt format, version 2, with fresh random IVs and session key.
// Used by the deployment tool to produce the shipped certificate files.
class AesCryptWriter {
public:
    static constexpr qint64 kMaxPlainSize = 64 * 1024 * 1024;

    static AesCryptResult encrypt(const QByteArray& plain, const QString& passphrase);

    // Writes the encrypted form of plain to outputPath (0600), replacing any file there.
    static AesCryptResult encryptToFile(const QByteArray& plain, const QString& outputPath,
                                        const QString& passphrase);
};

} // namespace ovra::encryption
