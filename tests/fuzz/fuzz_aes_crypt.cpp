// The AES Crypt reader: the TLS asset files on disk.
#include "fuzz_input.h"

#include "core/encryption/aes_crypt_reader.h"

using namespace ovra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)encryption::AesCryptReader::decrypt(file, QStringLiteral("fuzz"));
    return 0;
}
