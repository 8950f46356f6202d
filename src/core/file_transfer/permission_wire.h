#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>

#include <chrono>
#include <optional>

namespace ovra::permission {

// Plain HTTP POST to the root path: request header "header" = name " // " id, body = the file
// count in decimal; the answer body is "true", "false" or "BUSY".
inline constexpr quint16 kPort = 9094;
inline constexpr QLatin1String kHeaderName{"header"};
inline constexpr QLatin1String kSeparator{" // "};
inline constexpr QLatin1String kTrue{"true"};
inline constexpr QLatin1String kFalse{"false"};
inline constexpr QLatin1String kBusy{"BUSY"};

inline constexpr int kStatusOk = 200;
// A request the server cannot read; its body is still "false" so old senders read a refusal.
inline constexpr int kStatusBadRequest = 400;

// A phone in the background refuses when nobody answers within this time.
inline constexpr std::chrono::milliseconds kBackgroundAnswerTimeout{10'000};

// What the server reads: a device name and id, and a count of a few digits.
inline constexpr qsizetype kMaxHeaderValueBytes = 4 * 1024;
inline constexpr qsizetype kMaxBodyBytes = 64;

struct Request {
    QString name;
    QString id;
    int fileCount = 0;

    bool operator==(const Request&) const = default;
};

// nullopt when the header is missing, too long or has no separator, or when the body is not a
// decimal count (digits only, surrounding white space allowed, at most INT_MAX). Pieces after
// the id are dropped; invalid UTF-8 becomes U+FFFD.
std::optional<Request> parseRequest(const std::optional<QByteArray>& header, const QByteArray& body);

// The sender's header value. The name must already have passed fixInvalidHeader; control
// characters (line breaks, NUL) in name or id become "_" so the header cannot be split.
QByteArray headerValue(const QString& name, const QString& id);
QByteArray bodyFor(int fileCount);

enum class Answer { Accepted, Refused, Busy, Unknown };
// The receiver's answer body, compared exactly.
Answer parseAnswer(const QByteArray& body);

// "<name> wants to send you <count> file(s)." — "file" only for exactly one.
QString notificationText(const QString& name, int fileCount);

} // namespace ovra::permission
