#pragma once

#include <QPainterPath>
#include <QSizeF>

namespace ovra::ui {

// The scanner's veil: the whole page with a rounded square window in its middle (side a third
// of the page height, corner radius 22), filled with the even-odd rule so the window stays
// clear.
QPainterPath qrViewClip(const QSizeF& size);

} // namespace ovra::ui
