#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace video {

// How a video of a name is encoded: H.264 in .mp4 and .mkv, VP9 in .webm,
// or, where lossless, FFV1 in .mkv, its frames' colours kept exactly.
enum class Codec { H264, Vp9, Ffv1 };

// The codec of a video of that name (lossless: FFV1, for .mkv only), or
// nothing with `why` said where there is none.
std::optional<Codec> codecFor(const QString& path, bool lossless, QString& why);

// Why a video of `size` cannot be encoded in `which`, or empty: H.264
// and VP9 take an even width and height.
QString cannotEncode(Codec which, QSize size);

} // namespace video
