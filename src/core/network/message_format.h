#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>

#include <optional>

namespace ovra::message {

// One message per TCP connection: kind, separator, body, as UTF-8 with no framing; the end of
// the connection ends the message.
inline constexpr quint16 kPort = 25678;
inline constexpr QLatin1String kSeparator{" // "};
inline constexpr QLatin1String kTextShare{"TEXT_SHARE"};
inline constexpr QLatin1String kPing{"PING"};
inline constexpr QLatin1String kPermissionRequest{"PERMISSION_REQUEST"};

// Shared texts are short; a connection that sends more is dropped unread.
inline constexpr qsizetype kMaxMessageBytes = 1024 * 1024;

struct Message {
    QString kind;
    QString body;

    bool operator==(const Message&) const = default;
};

QByteArray encode(const QString& kind, const QString& body);
// The probe's whole text, "PING // PING".
QByteArray pingMessage();

// Takes apart everything one connection carried. Invalid UTF-8 becomes U+FFFD rather than
// losing the message. The body ends at the second separator, if any: a shared text containing
// " // " arrives cut there. No message (nullopt) for an empty text or one without a separator.
std::optional<Message> decode(const QByteArray& bytes);

} // namespace ovra::message
