// The permission server's reading of a request: the "header" value and the body. The first
// line of the input is the header value (absent when there is no line break), the rest the body.
#include "fuzz_input.h"

#include "core/file_transfer/permission_wire.h"

#include <optional>

using namespace ovra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    std::optional<QByteArray> header;
    QByteArray body = input;
    if (newline >= 0) {
        header = input.left(newline);
        body = input.mid(newline + 1);
    }
    (void)permission::parseRequest(header, body);
    return 0;
}
