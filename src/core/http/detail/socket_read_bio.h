#pragma once

typedef struct bio_st BIO;

namespace ovra::http::detail {

// A BIO that reads a socket in large blocks and hands OpenSSL the bytes from memory. OpenSSL asks
// for one record at a time (two reads each without read-ahead): a 1 GiB upload took some 70,000
// read() calls on the receiving side, a block read serves about eight records with one. The
// socket is neither owned nor closed. Reads that would block set the retry flag, like a socket
// BIO's.
BIO* newBlockSocketReader(int fd);

} // namespace ovra::http::detail
