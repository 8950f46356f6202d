/*
 * Converts text attributes to and from the key=value byte entries of a TXT record.
 */
#include "core/mdns/mdns_types.h"

namespace ovra::mdns {

QList<QByteArray> encodeTxt(const TxtAttributes& attributes)
{
    QList<QByteArray> entries;
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        QByteArray entry = it.key().toUtf8();
        if (entry.isEmpty())
            continue;
        // Given {"id":"7"}, the entry encodes as id=7; a key with no value encodes as the bare
        // key, and an empty value as id=. Keys keep their case.
        if (it.value())
            entry += '=' + *it.value();
        entries << entry;
    }
    return entries;
}

TxtAttributes decodeTxt(const QList<QByteArray>& entries)
{
    TxtAttributes attributes;
    for (const QByteArray& entry : entries) {
        // Split at the first '=': a=b=c gives key a and value b=c. Keys are lowered, so Name=x
        // followed by name=y keeps x.
        const qsizetype equals = entry.indexOf('=');
        const QString key = QString::fromUtf8(equals < 0 ? entry : entry.left(equals)).toLower();
        if (key.isEmpty() || attributes.contains(key))
            continue;
        if (equals < 0)
            attributes.insert(key, std::nullopt);
        else
            attributes.insert(key, entry.mid(equals + 1));
    }
    return attributes;
}

} // namespace ovra::mdns
