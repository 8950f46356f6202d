// ovra-aescrypt encrypt|decrypt INPUT OUTPUT
// Encrypts or decrypts one file in the AES Crypt format (version 2). The pass phrase comes from
// the environment variable OVRA_AESCRYPT_PASSPHRASE, so that it never shows in a process list.
// Output files are created owner-only (0600) and replaced when present.

#include "core/encryption/aes_crypt_reader.h"
#include "core/encryption/aes_crypt_writer.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace ovra::encryption;

namespace {

int usage()
{
    std::fputs("usage: OVRA_AESCRYPT_PASSPHRASE=... ovra-aescrypt encrypt|decrypt INPUT OUTPUT\n", stderr);
    return 2;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "ovra-aescrypt: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return usage();
    const QString mode = args.at(1);
    const QString input = args.at(2);
    const QString output = args.at(3);
    const QString passphrase = qEnvironmentVariable("OVRA_AESCRYPT_PASSPHRASE");
    if (passphrase.isEmpty())
        return fail(QStringLiteral("OVRA_AESCRYPT_PASSPHRASE is not set"));

    AesCryptResult result;
    if (mode == QLatin1String("decrypt")) {
        result = AesCryptReader::decryptFile(input, output, passphrase, true);
    } else if (mode == QLatin1String("encrypt")) {
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1: %2").arg(input, file.errorString()));
        if (file.size() > AesCryptWriter::kMaxPlainSize)
            return fail(QStringLiteral("%1 is too large").arg(input));
        result = AesCryptWriter::encryptToFile(file.readAll(), output, passphrase);
    } else {
        return usage();
    }
    return result.ok() ? 0 : fail(result.message);
}
