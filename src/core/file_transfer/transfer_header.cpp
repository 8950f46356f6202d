/*
 * Converts a file's transfer header to and from its " | "-joined text. parse splits the text on
 * the separator, checks the three size fields with a strict digit-only test, and reports failures
 * through an optional error string. toText joins the five fields back together in the same order.
 */
#include "core/file_transfer/transfer_header.h"

#include "services/random_names.h"

#include <QStringList>

namespace ovra {

namespace {

const QString separator = QStringLiteral(" | ");

// The cap of 18 digits keeps every accepted value below 10^18, inside qint64, so toLongLong cannot
// overflow. For example, "123" gives 123, while "", "+1" or a 19-digit string give nothing.
std::optional<qint64> decimal(const QString& text)
{
    // Plain decimal digits only: no sign, no spaces, no hexadecimal.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return text.toLongLong();
}

} // namespace

std::optional<TransferHeader> TransferHeader::parse(const QString& value, QString* error)
{
    const QStringList fields = value.split(separator);
    // The error text is written only when the caller passed a pointer for it.
    if (fields.size() < 4) {
        if (error)
            *error = QStringLiteral("Invalid transfer header: %1 fields, at least 4 expected.")
                         .arg(fields.size());
        return std::nullopt;
    }
    const auto batchBytes = decimal(fields[1]);
    const auto batchCount = decimal(fields[2]);
    const auto fileSize = decimal(fields[3]);
    if (!batchBytes || !batchCount || !fileSize) {
        if (error)
            *error = QStringLiteral("Invalid transfer header: \"%1 | %2 | %3\" are not all "
                                    "decimal numbers.")
                         .arg(fields[1], fields[2], fields[3]);
        return std::nullopt;
    }
    TransferHeader header;
    header.name = fields[0];
    header.batchBytes = *batchBytes;
    header.batchCount = *batchCount;
    header.fileSize = *fileSize;
    header.id = fields.size() == 5 ? fields[4] : getRandomString(6);
    return header;
}

QString TransferHeader::toText() const
{
    // Always writes five fields, so parsing this text keeps the id as long as the name holds no
    // separator.
    return QStringList{name, QString::number(batchBytes), QString::number(batchCount),
                       QString::number(fileSize), id}
        .join(separator);
}

} // namespace ovra
