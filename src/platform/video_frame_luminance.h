#pragma once

#include "platform/camera.h"

#include <QVideoFrame>

namespace ovra {

// The brightness of a video frame as 8-bit rows, which is all a QR reader needs. Formats that
// keep luminance apart (planar and semi-planar YUV, grey) give it without touching colour;
// packed YUV gives every other byte, 32-bit RGB a weighted sum; anything else (JPEG, AYUV) is
// turned into a picture first, which only a GUI application can do. Empty when the frame cannot
// be read or is larger than any camera's.
CameraFrame luminanceFrame(const QVideoFrame& frame);

} // namespace ovra
