#include "core/http/detail/socket_read_bio.h"

#include <gtest/gtest.h>

#include <openssl/bio.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

using namespace ovra::http::detail;

namespace {

// A connected pair of stream sockets; the reading end does not block.
struct SocketPair {
    int reading = -1;
    int writing = -1;
    SocketPair()
    {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        reading = fds[0];
        writing = fds[1];
        ::fcntl(reading, F_SETFL, ::fcntl(reading, F_GETFL) | O_NONBLOCK);
        // Room for the whole test payload without a reader on the other side.
        const int size = 4 * 1024 * 1024;
        ::setsockopt(writing, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        ::setsockopt(reading, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    ~SocketPair()
    {
        if (writing >= 0)
            ::close(writing);
        ::close(reading);
    }
    void send(const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::write(writing, bytes.data() + sent, bytes.size() - sent);
            ASSERT_GT(n, 0);
            sent += size_t(n);
        }
    }
};

std::string pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 7) & 0xff);
    return bytes;
}

// Reads record-sized pieces until the BIO has nothing more for now.
std::string drain(BIO* bio, int piece, int* last)
{
    std::string got;
    char buffer[17 * 1024];
    for (;;) {
        const int n = BIO_read(bio, buffer, piece);
        *last = n;
        if (n <= 0)
            return got;
        got.append(buffer, size_t(n));
    }
}

} // namespace

// Several blocks' worth of bytes, taken in record-sized pieces of different sizes: everything in
// order, then "would block" with the retry flag set; after the peer closes, the end of stream.
TEST(BlockSocketReader, HandsOverEveryByteInOrderThenWaitsThenEnds)
{
    for (const int piece : {5, 16 * 1024 + 5, 17 * 1024}) {
        SCOPED_TRACE(piece);
        SocketPair pair;
        BIO* bio = newBlockSocketReader(pair.reading);
        ASSERT_NE(bio, nullptr);
        const std::string payload = pattern(300 * 1024 + 17);
        pair.send(payload);

        int last = 0;
        const std::string got = drain(bio, piece, &last);
        EXPECT_EQ(got.size(), payload.size());
        EXPECT_TRUE(got == payload);
        EXPECT_EQ(last, -1);
        EXPECT_TRUE(BIO_should_retry(bio));
        EXPECT_TRUE(BIO_should_read(bio));

        pair.send("tail");
        ::close(pair.writing);
        pair.writing = -1;
        EXPECT_EQ(drain(bio, piece, &last), "tail");
        EXPECT_EQ(last, 0);
        EXPECT_FALSE(BIO_should_retry(bio));
        BIO_free(bio);
    }
}

// What is taken from the socket but not yet handed over counts as pending, so a caller that
// stops early knows to come back without waiting for the socket.
TEST(BlockSocketReader, BytesReadAheadArePending)
{
    SocketPair pair;
    BIO* bio = newBlockSocketReader(pair.reading);
    ASSERT_NE(bio, nullptr);
    pair.send(pattern(40 * 1024));
    char buffer[1024];
    ASSERT_EQ(BIO_read(bio, buffer, sizeof buffer), int(sizeof buffer));
    EXPECT_EQ(BIO_pending(bio), 39 * 1024);
    BIO_free(bio);
}

// A failed read (a reset connection, here a closed descriptor) is an error that keeps its errno,
// which tells it from a clean end of stream.
TEST(BlockSocketReader, AFailedReadIsAnErrorThatKeepsItsErrno)
{
    BIO* bio = newBlockSocketReader(-1);  // a descriptor that fails every read
    ASSERT_NE(bio, nullptr);
    char buffer[16];
    errno = 0;
    EXPECT_EQ(BIO_read(bio, buffer, sizeof buffer), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_FALSE(BIO_should_retry(bio));
    BIO_free(bio);
}
