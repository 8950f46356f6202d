/*
 * Converts the discovery greeting between wire bytes, text and a device. toWire joins the four
 * fields with " | " as UTF-8, while decode and then parse check received bytes step by step. The
 * free functions compare ids and check dotted IPv4 text.
 */
#include "core/discovery/descriptor.h"

#include "core/discovery/discovery_limits.h"

#include <QHostAddress>
#include <QStringDecoder>
#include <QStringList>

namespace ovra::discovery {

const QString Descriptor::separator = QStringLiteral(" | ");

QByteArray Descriptor::toWire() const
{
    return QStringList{name, ip, platform, id}.join(separator).toUtf8();
}

OvraDevice Descriptor::toDevice() const
{
    // The device takes id before platform, unlike the wire order.
    return OvraDevice{name, ip, id, platform};
}

std::optional<QString> Descriptor::decode(const QByteArray& chunk)
{
    // Size is checked before decoding, so an oversized chunk is never decoded at all.
    if (chunk.size() > kMaxDescriptorBytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(chunk);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<Descriptor> Descriptor::parse(const QString& text)
{
    const QStringList fields = text.split(separator);
    // A name containing " | " splits into five fields and is refused.
    if (fields.size() != 4)
        return std::nullopt;
    for (const auto& field : fields) {
        for (const QChar c : field) {
            if (c.category() == QChar::Other_Control)
                return std::nullopt;
        }
    }
    Descriptor descriptor{fields[0], fields[1], fields[2], fields[3]};
    if (descriptor.id.isEmpty() || !isIpv4Text(descriptor.ip))
        return std::nullopt;
    return descriptor;
}

std::optional<Descriptor> Descriptor::parse(const QByteArray& chunk)
{
    const auto text = decode(chunk);
    return text ? parse(*text) : std::nullopt;
}

QString lastIdGroup(const QString& id)
{
    // lastIndexOf gives -1 when there is no dash, so mid(0) returns the whole id; "ab-cd-ef" gives
    // "ef".
    return id.mid(id.lastIndexOf(QLatin1Char('-')) + 1);
}

bool isOwnDevice(const QString& peerId, const QString& ownId)
{
    return lastIdGroup(peerId) == lastIdGroup(ownId);
}

bool isIpv4Text(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const auto& part : parts) {
        bool ok = false;
        // Each part must be one to three characters and read as a number no greater than 255. The
        // loop below also demands plain ASCII digits, and QHostAddress makes the final check.
        if (part.isEmpty() || part.size() > 3 || part.toUInt(&ok) > 255 || !ok)
            return false;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
    }
    return QHostAddress(text).protocol() == QAbstractSocket::IPv4Protocol;
}

} // namespace ovra::discovery
