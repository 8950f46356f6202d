#pragma once

#include "core/encryption/aes_crypt_result.h"

#include <QByteArray>
#include <QString>

namespace ovra::encryption {

// Decrypts files in the AES Crypt format, version 2 (layout in aes_crypt_format.h).
// Both HMACs are checked before any plain text is handed out, so a wrong pass phrase or a
// tampered file never yields partial output.
class AesCryptReader {
public:
    // Whole files are held in memory; the assets this reads are a few kilobytes.
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
    // Real files carry one or two extensions; more is a sign of a hostile or broken file.
    static constexpr int kMaxExtensions = 64;

    static AesCryptResult decrypt(const QByteArray& file, const QString& passphrase);

    // Decrypts inputPath into outputPath, created owner-only (0600). Without overwrite an
    // existing output file is an error. On failure no output file is written. The result also
    // carries the plain text.
    static AesCryptResult decryptFile(const QString& inputPath, const QString& outputPath,
                                      const QString& passphrase, bool overwrite);
};

} // namespace ovra::encryption
