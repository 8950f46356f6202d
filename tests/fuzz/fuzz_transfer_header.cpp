// The receiver's "header" value of an upload, from a granted peer.
#include "fuzz_input.h"

#include "core/file_transfer/transfer_header.h"
#include "services/file_naming.h"

using namespace ovra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    if (const auto header = TransferHeader::parse(value, &error)) {
        const QString name = _fixFileName(header->name);
        // What lands on disk never leaves the target folder.
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
            __builtin_trap();
    }
    return 0;
}
