/*
 * Renders text as a QR code in a grayscale image. Dark modules become scale-by-scale black
 * squares, shifted by a four-module white margin.
 */
#include "qr_picture.h"

#include <qrcodegen.hpp>

#include <stdexcept>

namespace ovra::tools {

QImage qrPicture(const QString& text, int scale)
{
    try {
        const auto code = qrcodegen::QrCode::encodeText(text.toUtf8().constData(),
                                                        qrcodegen::QrCode::Ecc::LOW);
        constexpr int kQuiet = 4;
        // A 21-module code at scale 8 gives (21 + 2*4) * 8 = 232 pixels per side.
        const int side = (code.getSize() + 2 * kQuiet) * scale;
        QImage picture(side, side, QImage::Format_Grayscale8);
        // The margin and light modules stay white; only dark modules are painted.
        picture.fill(255);
        for (int y = 0; y < code.getSize(); ++y) {
            for (int x = 0; x < code.getSize(); ++x) {
                if (!code.getModule(x, y))
                    continue;
                for (int dy = 0; dy < scale; ++dy) {
                    uchar* row = picture.scanLine((y + kQuiet) * scale + dy);
                    for (int dx = 0; dx < scale; ++dx)
                        row[(x + kQuiet) * scale + dx] = 0;
                }
            }
        }
        return picture;
    } catch (const std::length_error&) {
        // Text too long for any QR version makes qrcodegen throw a std::length_error, which
        // becomes a null image.
        return {};
    }
}

} // namespace ovra::tools
