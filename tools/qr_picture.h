#pragma once

#include <QImage>
#include <QString>

namespace ovra::tools {

// A printable QR code of `text`: black modules on white, a four-module quiet zone, `scale`
// pixels per module. Null when the text does not fit in a code.
QImage qrPicture(const QString& text, int scale = 8);

} // namespace ovra::tools
