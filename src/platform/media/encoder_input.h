#pragma once
// A BGR frame picture into an encoder's input picture: libyuv's direct conversion where it applies
// (4:2:0 at the same size), swscale for any other size or format.

#include "ffmpeg_handles.h"

#include <QImage>
#include <QString>

namespace kestrova::media {

class EncoderInput {
public:
    // Fills `picture` (allocated, of the encoder's size and format) from `image`; empty on success.
    QString fill(const QImage& image, AVFrame& picture);

private:
    Scaler scaler_;
};

}  // namespace kestrova::media
