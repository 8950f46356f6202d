#pragma once

#include <QString>

#include <optional>

namespace ovra {

// The "header" request header of one uploaded file: fields joined by " | ".
struct TransferHeader {
    QString name;
    qint64 batchBytes = 0;
    qint64 batchCount = 0;
    qint64 fileSize = 0;
    QString id; // the sender's file id, or a fresh one when the sender gave none

    // Exactly five fields keep the sender's id; four, or more than five (a name holding the
    // separator), get a new six-character id. Fewer than four fields or a size field that is not
    // a decimal integer fail with a readable message.
    static std::optional<TransferHeader> parse(const QString& value, QString* error);

    QString toText() const;
};

} // namespace ovra
