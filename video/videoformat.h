#pragma once

#include "errors/checked.h"

#include <QSize>
#include <QString>

namespace video {

// How a video of a name is encoded: H.264 in .mp4 and .mkv, VP9 in .webm,
// or, where lossless, FFV1 in .mkv, its frames' colours kept exactly.
enum class Codec { H264, Vp9, Ffv1 };

// The codec of a video of that name (lossless: FFV1, for .mkv only), or
// why there is none.
orbitplot::Checked<QString, Codec> codecFor(const QString& path, bool lossless);

// Whether a video of `size` can be encoded in `which`, or why not: H.264
// and VP9 take an even width and height.
orbitplot::Checked<QString> encodable(Codec which, QSize size);

} // namespace video
