#pragma once

#include "errors/checked.h"

#include "picture/geometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace video {

// How a video of a name is encoded: H.264 in .mp4 and .mkv, VP9 in .webm,
// or, where lossless, FFV1 in .mkv, its frames' colours kept exactly.
enum class Codec { H264, Vp9, Ffv1 };

// The codec of a video of that name, the bytes given (lossless: FFV1, for
// .mkv only), or why there is none.
orbitplot::Checked<std::string, Codec> codecFor(const std::string& path, bool lossless);

// Whether a video of `size` can be encoded in `which`, or why not: H.264
// and VP9 take an even width and height.
orbitplot::Checked<std::string> encodable(Codec which, picture::Size size);

// The constant-quality scale of a lossy codec, its encoder's own (the CRF):
// lower is better and larger, `best` the least loss it takes. FFV1 loses
// nothing and has none.
struct QualityScale {
    int best = 0;
    int worst = 0;
    int standard = 0; // without --quality
};
std::optional<QualityScale> qualityScale(Codec which);

// `level` on the scale of `which`, or why not; `given` is the word it was
// read from, as the user gave it.
orbitplot::Checked<std::string> qualityTaken(Codec which, std::int64_t level, const std::string& given);

} // namespace video
