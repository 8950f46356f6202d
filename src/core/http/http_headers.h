#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <utility>

namespace ovra::http {

// Header fields in arrival order. Names compare case-insensitively; values are raw bytes
// (a UTF-8 file name arrives exactly as the peer sent it).
class HttpHeaders {
public:
    using Entry = std::pair<QByteArray, QByteArray>;

    void append(const QByteArray& name, const QByteArray& value);
    // Replaces every field of that name by one.
    void set(const QByteArray& name, const QByteArray& value);
    void remove(QByteArrayView name);

    bool contains(QByteArrayView name) const;
    // The first value of that name, or fallback when absent.
    QByteArray value(QByteArrayView name, const QByteArray& fallback = {}) const;
    QList<QByteArray> values(QByteArrayView name) const;

    const QList<Entry>& entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // A name is an RFC 9110 token; a value carries no CR, LF or NUL (no header injection).
    static bool isValidName(QByteArrayView name);
    static bool isValidValue(QByteArrayView value);
    static bool namesEqual(QByteArrayView a, QByteArrayView b);

private:
    QList<Entry> m_entries;
};

} // namespace ovra::http
