/*
 * Splits a TEXT_SHARE body on " | " and classifies its last piece as plain text or a link.
 */
#include "core/events/received_text.h"

#include <QStringList>

namespace ovra {

ReceivedText parseReceivedText(const QString& body)
{
    static const QString separator = QStringLiteral(" | ");
    const QStringList pieces = body.split(separator);
    ReceivedText result;
    if (pieces.size() < 2) {
        result.text = body;
        result.linkPiece = body;
    } else {
        // With exactly two pieces, text and linkPiece are the same second piece.
        result.sender = pieces.first();
        result.text = pieces.at(1);
        result.linkPiece = pieces.last();
    }
    result.type = classifyText(result.linkPiece);
    return result;
}

} // namespace ovra
