/*
 * Implements an ordered list of header fields that is searched linearly by case-insensitive name,
 * together with the token and value checks that decide whether a field may be written.
 */
#include "core/http/http_headers.h"

#include <QtCore/qbytearrayalgorithms.h>

namespace ovra::http {

bool HttpHeaders::namesEqual(QByteArrayView a, QByteArrayView b)
{
    // Sizes are compared first, so qstrnicmp only runs on equal lengths: "Host" matches "host",
    // but "Host" does not match "Hosts".
    return a.size() == b.size() && qstrnicmp(a.data(), a.size(), b.data(), b.size()) == 0;
}

void HttpHeaders::append(const QByteArray& name, const QByteArray& value)
{
    m_entries.append({name, value});
}

void HttpHeaders::set(const QByteArray& name, const QByteArray& value)
{
    // Removing before appending moves the field to the end, after all other fields.
    remove(name);
    append(name, value);
}

void HttpHeaders::remove(QByteArrayView name)
{
    // Deletes every field with that name, not only the first.
    m_entries.removeIf([name](const Entry& e) { return namesEqual(e.first, name); });
}

bool HttpHeaders::contains(QByteArrayView name) const
{
    for (const Entry& e : m_entries)
        if (namesEqual(e.first, name))
            return true;
    return false;
}

QByteArray HttpHeaders::value(QByteArrayView name, const QByteArray& fallback) const
{
    for (const Entry& e : m_entries)
        if (namesEqual(e.first, name))
            return e.second;
    return fallback;
}

QList<QByteArray> HttpHeaders::values(QByteArrayView name) const
{
    QList<QByteArray> out;
    for (const Entry& e : m_entries)
        if (namesEqual(e.first, name))
            out.append(e.second);
    return out;
}

bool HttpHeaders::isValidName(QByteArrayView name)
{
    if (name.isEmpty())
        return false;
    // These are the token characters besides letters and digits; a space, a colon or any byte
    // above 127 fails the name, so "Content Type" is refused.
    static constexpr QByteArrayView kTokenPunct = "!#$%&'*+-.^_`|~";
    for (char c : name) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum && !kTokenPunct.contains(c))
            return false;
    }
    return true;
}

bool HttpHeaders::isValidValue(QByteArrayView value)
{
    // Only CR, LF and NUL are refused; tabs, other control bytes and UTF-8 pass, and an empty
    // value is valid, unlike an empty name.
    for (char c : value)
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    return true;
}

} // namespace ovra::http
