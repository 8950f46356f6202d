/*
 * Tests luminanceFrame, which takes a camera video frame and gives its luminance as tightly packed
 * 8-bit rows, and checks that a QR code in that result still decodes. A grey picture with a drawn
 * code is written into frames of many pixel formats, each in its own byte layout: grey bytes
 * straight or interleaved for YUV and grey formats, 16-bit words for the wider ones, and Qt's own
 * image bytes for RGB. Empty, oversized, unmappable and unsupported frames must give no luminance.
 */
#include <gtest/gtest.h>

#include "platform/video_frame_luminance.h"
#include "qr_picture.h"
#include "ui/qr/qr_frame_decoder.h"

#include <QPainter>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <cstring>
#include <functional>

using namespace ovra;

namespace {

const QString kCode = QStringLiteral("Desk | 127.0.0.3 | Windows | abc");

// A grey camera picture: the code off-centre on a light wall, in a size no stride rounds to.
QImage cameraPicture()
{
    // 330 by 250 grey pixels filled with 230, with the code drawn at (70, 12), away from the
    // centre.
    QImage picture(330, 250, QImage::Format_Grayscale8);
    picture.fill(230);
    QPainter painter(&picture);
    painter.drawImage(QPoint(70, 12), tools::qrPicture(kCode, 6));
    return picture;
}

// Writes one row of luminance in a format's own layout.
using RowWriter = std::function<void(uchar* row, const uchar* gray, int width)>;

void eightBit(uchar* row, const uchar* gray, int width) { std::memcpy(row, gray, size_t(width)); }

RowWriter packed(int offset)
{
    return [offset](uchar* row, const uchar* gray, int width) {
        for (int x = 0; x < width; ++x) {
            // Offset 0 puts luminance in even bytes (YUYV) and offset 1 in odd bytes (UYVY); for x
            // = 3 with offset 1 the grey value goes to byte 7 and 128 to byte 6.
            row[2 * x + offset] = gray[x];
            row[2 * x + 1 - offset] = 128;
        }
    };
}

RowWriter words(int shift)
{
    return [shift](uchar* row, const uchar* gray, int width) {
        for (int x = 0; x < width; ++x) {
            // Shifting by 8 puts the grey value in the high byte of a 16-bit word stored low byte
            // first, so grey 200 is written as 0 then 200.
            const unsigned word = unsigned(gray[x]) << shift;
            row[2 * x] = uchar(word & 0xff);
            row[2 * x + 1] = uchar(word >> 8);
        }
    };
}

struct YuvCase {
    const char* what;
    QVideoFrameFormat::PixelFormat format;
    RowWriter writeRow;
    QByteArray neutralChroma;  // the bytes of one chroma sample without colour, repeated
};

// The picture in a YUV or grey format: luminance in plane 0, colourless chroma elsewhere.
QVideoFrame yuvFrame(const QImage& gray, const YuvCase& c)
{
    QVideoFrame frame(QVideoFrameFormat(gray.size(), c.format));
    // A frame that cannot be mapped comes back as a default, invalid frame, which the test's
    // isValid check catches.
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    // Planes from 1 on hold chroma and are filled with the neutral pattern over all their mapped
    // bytes, whatever their layout.
    for (int plane = 1; plane < frame.planeCount(); ++plane) {
        uchar* bits = frame.bits(plane);
        for (int i = 0; i < frame.mappedBytes(plane); ++i)
            bits[i] = uchar(c.neutralChroma.at(i % c.neutralChroma.size()));
    }
    for (int y = 0; y < gray.height(); ++y)
        c.writeRow(frame.bits(0) + y * frame.bytesPerLine(0), gray.constScanLine(y), gray.width());
    frame.unmap();
    return frame;
}

QByteArray rows(const QImage& gray)
{
    // Rows are copied without padding, width bytes each: 330 times 250 gives 82,500 bytes, the
    // layout the luminance result must match.
    QByteArray bytes;
    for (int y = 0; y < gray.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(gray.constScanLine(y)), gray.width());
    return bytes;
}

TEST(VideoFrameLuminance, TakesTheLuminancePlaneOfYuvAndGreyFramesAsItIs)
{
    // 128, the middle of the byte range, serves as colourless chroma; the 16-bit formats use the
    // word 0x8000, stored as 00 80.
    const QByteArray neutral8("\x80", 1);
    const YuvCase cases[] = {
        {"NV12", QVideoFrameFormat::Format_NV12, eightBit, neutral8},
        {"NV21", QVideoFrameFormat::Format_NV21, eightBit, neutral8},
        {"YUV420P", QVideoFrameFormat::Format_YUV420P, eightBit, neutral8},
        {"YV12", QVideoFrameFormat::Format_YV12, eightBit, neutral8},
        {"YUV422P", QVideoFrameFormat::Format_YUV422P, eightBit, neutral8},
        {"Y8", QVideoFrameFormat::Format_Y8, eightBit, neutral8},
        {"YUYV", QVideoFrameFormat::Format_YUYV, packed(0), neutral8},
        {"UYVY", QVideoFrameFormat::Format_UYVY, packed(1), neutral8},
        {"Y16", QVideoFrameFormat::Format_Y16, words(8), QByteArray("\x00\x80", 2)},
        {"P010", QVideoFrameFormat::Format_P010, words(8), QByteArray("\x00\x80", 2)},
        {"P016", QVideoFrameFormat::Format_P016, words(8), QByteArray("\x00\x80", 2)},
    };
    const QImage gray = cameraPicture();
    for (const auto& c : cases) {
        const QVideoFrame frame = yuvFrame(gray, c);
        ASSERT_TRUE(frame.isValid()) << c.what;
        const CameraFrame luminance = luminanceFrame(frame);
        EXPECT_EQ(luminance.width, gray.width()) << c.what;
        EXPECT_EQ(luminance.height, gray.height()) << c.what;
        EXPECT_TRUE(luminance.luminance == rows(gray)) << c.what;
        // Decoding the result shows the luminance is usable for scanning, not only equal byte for
        // byte.
        EXPECT_EQ(ui::decodeQrCodes(ui::frameImage(luminance)), QStringList{kCode}) << c.what;
    }
}

TEST(VideoFrameLuminance, WeighsTheColoursOfRgbFrames)
{
    // The picture with a red, a green and a blue pixel in its top left corner.
    QImage picture = cameraPicture().convertToFormat(QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 255, 0));
    picture.setPixel(2, 0, qRgb(0, 0, 255));
    // Qt's pictures lay out the bytes of these video formats.
    const QImage::Format formats[] = {QImage::Format_ARGB32, QImage::Format_RGB32,
                                      QImage::Format_RGBA8888, QImage::Format_RGBX8888,
                                      QImage::Format_ARGB32_Premultiplied};
    for (const QImage::Format imageFormat : formats) {
        const QImage colour = picture.convertToFormat(imageFormat);
        // Each image format must have a video format with the same byte layout, or the copy below
        // would be meaningless.
        const auto pixelFormat = QVideoFrameFormat::pixelFormatFromImageFormat(imageFormat);
        ASSERT_NE(pixelFormat, QVideoFrameFormat::Format_Invalid) << imageFormat;
        QVideoFrame frame(QVideoFrameFormat(colour.size(), pixelFormat));
        ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
        for (int y = 0; y < colour.height(); ++y)
            std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), colour.constScanLine(y),
                        size_t(colour.bytesPerLine()));
        frame.unmap();
        const CameraFrame luminance = luminanceFrame(frame);
        ASSERT_EQ(luminance.width, colour.width()) << imageFormat;
        ASSERT_EQ(luminance.height, colour.height()) << imageFormat;
        // Green counts most and blue least, as the eye sees them.
        EXPECT_NEAR(uchar(luminance.luminance.at(0)), 76, 2) << imageFormat;
        EXPECT_NEAR(uchar(luminance.luminance.at(1)), 150, 2) << imageFormat;
        EXPECT_NEAR(uchar(luminance.luminance.at(2)), 29, 2) << imageFormat;
        EXPECT_EQ(ui::decodeQrCodes(ui::frameImage(luminance)), QStringList{kCode}) << imageFormat;
    }
}

TEST(VideoFrameLuminance, GivesNothingForEmptyOrOversizedFrames)
{
    EXPECT_TRUE(luminanceFrame(QVideoFrame()).luminance.isEmpty());
    // A frame 9000 pixels wide is refused as oversized even though it has only 2 rows.
    const QVideoFrame tooWide(QVideoFrameFormat(QSize(9000, 2), QVideoFrameFormat::Format_Y8));
    EXPECT_TRUE(luminanceFrame(tooWide).luminance.isEmpty());
    // An invalid pixel format cannot be mapped, so it gives nothing.
    const QVideoFrame unmappable(QVideoFrameFormat(QSize(64, 64), QVideoFrameFormat::Format_Invalid));
    EXPECT_TRUE(luminanceFrame(unmappable).luminance.isEmpty());
    // Formats only Qt's picture conversion reads need a GUI application, which tests lack.
    const QVideoFrame ayuv(QVideoFrameFormat(QSize(64, 64), QVideoFrameFormat::Format_AYUV));
    EXPECT_TRUE(luminanceFrame(ayuv).luminance.isEmpty());
}

} // namespace
