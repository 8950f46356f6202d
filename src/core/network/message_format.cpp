/*
 * Turns a kind and a body into the wire text and back.
 */
#include "core/network/message_format.h"

#include <QStringList>

namespace ovra::message {

QByteArray encode(const QString& kind, const QString& body)
{
    return (kind + kSeparator + body).toUtf8();
}

QByteArray pingMessage()
{
    return encode(kPing, kPing);
}

std::optional<Message> decode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    // Example: "TEXT_SHARE // a // b" splits into three parts and yields kind TEXT_SHARE with body
    // "a".
    const QStringList parts = QString::fromUtf8(bytes).split(kSeparator);
    if (parts.size() < 2)
        return std::nullopt;
    return Message{parts.at(0), parts.at(1)};
}

} // namespace ovra::message
