#include "platform/video_frame_luminance.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScopeGuard>

#include <cstring>
#include <optional>

namespace ovra {

namespace {

// No camera gives more; a damaged frame must not become a huge allocation.
constexpr int kMaxFrameSide = 8192;

// Where red, green and blue sit in the four bytes of a pixel of a 32-bit RGB format.
struct RgbLayout {
    int red;
    int green;
    int blue;
};

// Where the luminance of one pixel sits in the first plane of a format.
struct LumaLayout {
    int bytesPerPixel;  // 1, 2 or 4
    int offset;         // byte of the sample within the pixel, for 8-bit samples
    int wordShift;      // for 16-bit little-endian samples, 8 (the top byte); -1 for 8-bit
    // Red, green and blue at these bytes of a 4-byte pixel instead, when set.
    std::optional<RgbLayout> rgb = {};
};

std::optional<LumaLayout> lumaLayout(QVideoFrameFormat::PixelFormat format)
{
    switch (format) {
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_YUV422P:
    case QVideoFrameFormat::Format_YV12:
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21:
    case QVideoFrameFormat::Format_IMC1:
    case QVideoFrameFormat::Format_IMC2:
    case QVideoFrameFormat::Format_IMC3:
    case QVideoFrameFormat::Format_IMC4:
    case QVideoFrameFormat::Format_Y8:
        return LumaLayout{1, 0, -1};
    case QVideoFrameFormat::Format_YUYV:
        return LumaLayout{2, 0, -1};
    case QVideoFrameFormat::Format_UYVY:
        return LumaLayout{2, 1, -1};
    case QVideoFrameFormat::Format_Y16:
    case QVideoFrameFormat::Format_P010:  // ten bits at the top of each word
    case QVideoFrameFormat::Format_P016:
        return LumaLayout{2, 0, 8};
    default:
        return std::nullopt;
    }
}

std::optional<RgbLayout> rgbLayout(QVideoFrameFormat::PixelFormat format)
{
    switch (format) {
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied:
    case QVideoFrameFormat::Format_XRGB8888:
        return RgbLayout{1, 2, 3};
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
    case QVideoFrameFormat::Format_BGRX8888:
        return RgbLayout{2, 1, 0};
    case QVideoFrameFormat::Format_ABGR8888:
    case QVideoFrameFormat::Format_XBGR8888:
        return RgbLayout{3, 2, 1};
    case QVideoFrameFormat::Format_RGBA8888:
    case QVideoFrameFormat::Format_RGBX8888:
        return RgbLayout{0, 1, 2};
    default:
        return std::nullopt;
    }
}

// Brightness as television weighs it (BT.601), in fixed point.
uchar luma(uchar red, uchar green, uchar blue)
{
    return uchar((77 * red + 150 * green + 29 * blue + 128) >> 8);
}

CameraFrame grayFrame(const QImage& picture)
{
    if (picture.isNull())
        return {};
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    CameraFrame frame;
    frame.width = gray.width();
    frame.height = gray.height();
    frame.stride = frame.width;
    frame.luminance.resize(qsizetype(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(frame.luminance.data() + qsizetype(y) * frame.width, gray.constScanLine(y),
                    size_t(frame.width));
    return frame;
}

} // namespace

CameraFrame luminanceFrame(const QVideoFrame& source)
{
    const int width = source.width();
    const int height = source.height();
    if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide)
        return {};
    std::optional<LumaLayout> layout = lumaLayout(source.pixelFormat());
    if (const auto rgb = rgbLayout(source.pixelFormat()))
        layout = LumaLayout{4, 0, -1, rgb};
    if (!layout) {
        // Qt's own conversion (JPEG, AYUV, ...) needs the GUI application; without one it crashes.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return {};
        return grayFrame(source.toImage());
    }

    QVideoFrame frame = source;  // shares the buffer; mapping is not const
    if (!frame.map(QVideoFrame::ReadOnly))
        return {};
    const auto unmap = qScopeGuard([&frame] { frame.unmap(); });
    const uchar* bits = frame.bits(0);
    const qsizetype lineBytes = frame.bytesPerLine(0);
    const qsizetype rowBytes = qsizetype(width) * layout->bytesPerPixel;
    if (!bits || lineBytes < rowBytes
        || frame.mappedBytes(0) < lineBytes * (height - 1) + rowBytes)
        return {};

    CameraFrame out;
    out.width = width;
    out.height = height;
    out.stride = width;
    out.luminance.resize(qsizetype(width) * height);
    auto* target = reinterpret_cast<uchar*>(out.luminance.data());
    for (int y = 0; y < height; ++y) {
        const uchar* row = bits + y * lineBytes;
        uchar* line = target + qsizetype(y) * width;
        if (layout->rgb) {
            const RgbLayout& at = *layout->rgb;
            for (int x = 0; x < width; ++x) {
                const uchar* pixel = row + 4 * x;
                line[x] = luma(pixel[at.red], pixel[at.green], pixel[at.blue]);
            }
        } else if (layout->bytesPerPixel == 1) {
            std::memcpy(line, row, size_t(width));
        } else if (layout->wordShift < 0) {
            for (int x = 0; x < width; ++x)
                line[x] = row[2 * x + layout->offset];
        } else {
            for (int x = 0; x < width; ++x) {
                const unsigned word = unsigned(row[2 * x]) | unsigned(row[2 * x + 1]) << 8;
                line[x] = uchar(qMin(255u, word >> layout->wordShift));
            }
        }
    }
    return out;
}

} // namespace ovra
