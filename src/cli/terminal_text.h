#pragma once

#include <QString>

namespace ovra::cli {

// Text chosen by a peer (device names, file names, received texts) made safe to print: control
// characters (C0, DEL, C1) become \xNN and the invisible direction marks and overrides
// (U+200E, U+200F, U+202A-U+202E, U+2066-U+2069) become \uNNNN, so nothing a peer sends can move
// the cursor, recolour the terminal or make a name read as another. With keepLineBreaks, line
// feeds stay (for texts that are meant to span lines, such as the error log).
QString terminalSafe(const QString& text, bool keepLineBreaks = false);

} // namespace ovra::cli
