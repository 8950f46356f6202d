/*
 * Defines an OpenSSL BIO method whose reads fill a 128 KiB block with one read() on the socket,
 * then serve OpenSSL's small requests from that block. Each BIO owns a Reader holding the
 * descriptor and the unread window [start, end); create and destroy make and free it, and
 * newBlockSocketReader sets the descriptor after BIO_new. The method is built once and shared by
 * every BIO.
 */
#include "core/http/detail/socket_read_bio.h"

#include <openssl/bio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace ovra::http::detail {

namespace {

// Loopback delivers up to 64 KiB per segment; two of them per call.
constexpr int kBlockBytes = 128 * 1024;

struct Reader {
    int fd = -1;
    std::unique_ptr<char[]> block;  // allocated on the first read
    int start = 0;
    int end = 0;
};

Reader* readerOf(BIO* bio)
{
    return static_cast<Reader*>(BIO_get_data(bio));
}

int readBlock(BIO* bio, char* out, int length)
{
    Reader* reader = readerOf(bio);
    // Cleared first, so a would-block from an earlier call is not reported along with this call's
    // result.
    BIO_clear_retry_flags(bio);
    if (!reader || !out || length <= 0)
        return 0;
    // The socket is read only when the window is empty. After a 40,000-byte read and a 5-byte
    // request, start is 5, and the next request is served from memory.
    if (reader->start == reader->end) {
        reader->start = reader->end = 0;
        if (!reader->block)
            reader->block = std::make_unique_for_overwrite<char[]>(kBlockBytes);
        ssize_t n;
        do {
            n = ::read(reader->fd, reader->block.get(), kBlockBytes);
        } while (n < 0 && errno == EINTR);
        // Zero with no retry flag set is the end of the stream to OpenSSL.
        if (n == 0)
            return 0;
        if (n < 0) {
            // errno stays as read() left it: the caller tells a reset from a clean end by it.
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                BIO_set_retry_read(bio);
            return -1;
        }
        reader->end = int(n);
    }
    const int taken = std::min(length, reader->end - reader->start);
    std::memcpy(out, reader->block.get() + reader->start, size_t(taken));
    reader->start += taken;
    return taken;
}

long control(BIO* bio, int command, long, void*)
{
    Reader* reader = readerOf(bio);
    switch (command) {
    case BIO_CTRL_PENDING:
        // Bytes already taken from the socket but not yet handed to OpenSSL.
        return reader ? reader->end - reader->start : 0;
    case BIO_CTRL_FLUSH:
        return 1;
    case BIO_CTRL_GET_CLOSE:
        // The descriptor belongs to the caller, so the BIO never closes it.
        return BIO_NOCLOSE;
    case BIO_CTRL_SET_CLOSE:
        return 1;
    default:
        return 0;
    }
}

int create(BIO* bio)
{
    BIO_set_data(bio, new Reader);
    BIO_set_init(bio, 1);
    return 1;
}

int destroy(BIO* bio)
{
    delete readerOf(bio);
    BIO_set_data(bio, nullptr);
    return 1;
}

const BIO_METHOD* blockReaderMethod()
{
    static const BIO_METHOD* method = [] {
        BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK,
                                        "block socket reader");
        // If any callback cannot be set, the method is freed and left null, and
        // newBlockSocketReader then returns null.
        if (made && (BIO_meth_set_read(made, readBlock) != 1 || BIO_meth_set_ctrl(made, control) != 1
                     || BIO_meth_set_create(made, create) != 1
                     || BIO_meth_set_destroy(made, destroy) != 1)) {
            BIO_meth_free(made);
            made = nullptr;
        }
        return made;
    }();
    return method;
}

} // namespace

BIO* newBlockSocketReader(int fd)
{
    const BIO_METHOD* method = blockReaderMethod();
    BIO* bio = method ? BIO_new(method) : nullptr;
    if (bio)
        readerOf(bio)->fd = fd;
    return bio;
}

} // namespace ovra::http::detail
