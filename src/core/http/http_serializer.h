#pragma once

#include "core/http/http_headers.h"

#include <QByteArray>
#include <QByteArrayView>

namespace ovra::http {

// Wire text of heads and chunk framing. Callers pass names and values already checked with
// HttpHeaders::isValidName / isValidValue; the head carries exactly the fields given.
QByteArray serializeRequestHead(QByteArrayView method, QByteArrayView target, const HttpHeaders& headers);
QByteArray serializeResponseHead(int status, const HttpHeaders& headers);

// "1a2b\r\n" before a chunk of that size; every chunk is followed by kChunkEnd.
QByteArray chunkHeader(qint64 size);
inline constexpr QByteArrayView kChunkEnd = "\r\n";
inline constexpr QByteArrayView kLastChunk = "0\r\n\r\n";
inline constexpr QByteArrayView kContinueResponse = "HTTP/1.1 100 Continue\r\n\r\n";

// A request target is sent verbatim, so it must not carry spaces or control characters.
bool isValidTarget(QByteArrayView target);

} // namespace ovra::http
