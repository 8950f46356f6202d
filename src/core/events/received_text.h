#pragma once

#include "models/text_type.h"

#include <QString>

namespace ovra {

// A "TEXT_SHARE" body taken apart for the received-text dialog.
struct ReceivedText {
    QString sender;     // first " | " piece; empty when the body has no separator
    QString text;       // second piece: what the dialog shows
    QString linkPiece;  // last piece: what is classified and opened
    TextType type = TextType::text;

    bool isUrl() const { return type != TextType::text; }
    bool isSecure() const { return type == TextType::url; }
    bool operator==(const ReceivedText&) const = default;
};

// Splits on every " | ". A body without a separator came from no known sender: all of it is
// the text (peers always send the name first, so this only guards against odd input).
ReceivedText parseReceivedText(const QString& body);

} // namespace ovra
