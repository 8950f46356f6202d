#include "ui/qr/qr_frame_decoder.h"

#include <QBuffer>
#include <QImageReader>

#include <ZXing/ReadBarcode.h>

namespace ovra::ui {

namespace {

// Frames are never larger than a camera's; a hostile picture file must not become a huge
// allocation.
constexpr int kMaxFrameSide = 8192;

} // namespace

QImage frameImage(const CameraFrame& frame)
{
    if (!frame.encoded.isEmpty()) {
        QBuffer buffer;
        buffer.setData(frame.encoded);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > kMaxFrameSide || size.height() > kMaxFrameSide)
            return {};
        return reader.read();
    }
    if (frame.width <= 0 || frame.height <= 0 || frame.width > kMaxFrameSide
        || frame.height > kMaxFrameSide || frame.stride < frame.width
        || frame.luminance.size() < qsizetype(frame.stride) * frame.height)
        return {};
    // The picture keeps the frame's bytes alive instead of copying them; they are never written
    // (a read-only QImage copies itself before any change).
    auto* bytes = new QByteArray(frame.luminance);
    return QImage(reinterpret_cast<const uchar*>(bytes->constData()), frame.width, frame.height,
                  frame.stride, QImage::Format_Grayscale8,
                  [](void* shared) { delete static_cast<QByteArray*>(shared); }, bytes);
}

QStringList decodeQrCodes(const QImage& picture)
{
    if (picture.isNull())
        return {};
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(),
                                ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    QStringList texts;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (result.isValid())
            texts << QString::fromStdString(result.text());
    }
    return texts;
}

} // namespace ovra::ui
