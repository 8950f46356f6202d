#pragma once

#include "platform/camera.h"

#include <QImage>
#include <QStringList>

namespace ovra::ui {

// A camera frame as a picture to show; null when the frame is empty or cannot be read.
QImage frameImage(const CameraFrame& frame);

// The texts of the QR codes in a picture (UTF-8 decoded), in the order found; empty when none.
QStringList decodeQrCodes(const QImage& picture);

} // namespace ovra::ui
