/*
 * Converts a BGR24 QImage into the encoder's AVFrame. libyuv is tried first; otherwise a swscale
 * context kept in scaler_ does the work, and sws_getCachedContext reuses it while the sizes and
 * formats stay the same.
 */
#include "encoder_input.h"

#include <libyuv/convert.h>

namespace kestrova::media {

namespace {

// BGR straight into the encoder's 4:2:0 picture of the same size; false for anything else.
bool ConvertWithLibyuv(const QImage& image, AVFrame& picture) {
    if (image.width() != picture.width || image.height() != picture.height) return false;
    // J420 writes full-range YUV for YUVJ420P and I420 limited range for YUV420P; any other format
    // returns false.
    const auto convert = picture.format == AV_PIX_FMT_YUVJ420P ? &libyuv::RGB24ToJ420
                         : picture.format == AV_PIX_FMT_YUV420P ? &libyuv::RGB24ToI420
                                                                : nullptr;
    return convert && convert(image.constBits(), int(image.bytesPerLine()), picture.data[0], picture.linesize[0], picture.data[1],
                              picture.linesize[1], picture.data[2], picture.linesize[2], picture.width, picture.height) == 0;
}

}  // namespace

QString EncoderInput::fill(const QImage& image, AVFrame& picture) {
    // The encoder may still hold the previous buffer, so the frame is made writable before it is
    // overwritten.
    if (av_frame_make_writable(&picture) < 0) return QStringLiteral("out of memory");
    if (ConvertWithLibyuv(image, picture)) return {};
    // The old context is released into the call, which frees it when the parameters differ and
    // then returns a new one.
    scaler_.reset(sws_getCachedContext(scaler_.release(), image.width(), image.height(), AV_PIX_FMT_BGR24, picture.width, picture.height,
                                       AVPixelFormat(picture.format), SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler_) return QStringLiteral("cannot convert the picture");
    const uint8_t* source[1] = {image.constBits()};
    const int stride[1] = {int(image.bytesPerLine())};
    sws_scale(scaler_.get(), source, stride, 0, image.height(), picture.data, picture.linesize);
    return {};
}

}  // namespace kestrova::media
