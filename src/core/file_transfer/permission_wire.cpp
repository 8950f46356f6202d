/*
 * Turns a permission request's header and body into a Request, builds the sender's header and
 * body, reads the receiver's answer body and writes the notification line.
 */
#include "core/file_transfer/permission_wire.h"

#include <QStringList>

#include <limits>

namespace ovra::permission {

std::optional<Request> parseRequest(const std::optional<QByteArray>& header, const QByteArray& body)
{
    if (!header || header->size() > kMaxHeaderValueBytes || body.size() > kMaxBodyBytes)
        return std::nullopt;
    // With "Ann // 42" the pieces are "Ann" and "42".
    const QStringList pieces = QString::fromUtf8(*header).split(kSeparator);
    if (pieces.size() < 2)
        return std::nullopt;

    const QByteArray digits = body.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    qint64 count = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        count = count * 10 + (c - '0');
        // The count is kept in 64 bits and checked after each digit: "2147483647" passes,
        // "2147483648" returns nullopt before the cast to int.
        if (count > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return Request{pieces.at(0), pieces.at(1), int(count)};
}

namespace {

QString withoutControls(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        // Codes below 0x20, tabs included, and DEL become "_".
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    }
    return result;
}

} // namespace

QByteArray headerValue(const QString& name, const QString& id)
{
    return (withoutControls(name) + kSeparator + withoutControls(id)).toUtf8();
}

QByteArray bodyFor(int fileCount)
{
    return QByteArray::number(fileCount);
}

Answer parseAnswer(const QByteArray& body)
{
    // The body is compared as a C string, so it must match exactly: "true\n" gives Unknown.
    if (body == kTrue.data())
        return Answer::Accepted;
    if (body == kFalse.data())
        return Answer::Refused;
    if (body == kBusy.data())
        return Answer::Busy;
    return Answer::Unknown;
}

QString notificationText(const QString& name, int fileCount)
{
    // One multi-argument arg(): a "%2" inside the name stays as sent.
    return QStringLiteral("%1 wants to send you %2 %3.")
        .arg(name, QString::number(fileCount),
             fileCount == 1 ? QStringLiteral("file") : QStringLiteral("files"));
}

} // namespace ovra::permission
