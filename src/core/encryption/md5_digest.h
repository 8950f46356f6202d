#pragma once

#include <QByteArray>
#include <QString>

namespace ovra::encryption {

// The integrity check of the shipped TLS files: MD5 as 32 lower-case hexadecimal characters.
// MD5 only detects damage here; authenticity comes from the AES Crypt HMACs.
class Md5Digest {
public:
    static QString hex(const QByteArray& data);

    // True when data's digest equals expected (compared case-insensitively, surrounding
    // spaces ignored). An empty expected digest never matches.
    static bool matches(const QByteArray& data, const QString& expected);
};

} // namespace ovra::encryption
