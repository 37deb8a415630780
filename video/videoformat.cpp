/*
 * Chooses a video's codec from the file's name and the lossless flag, and checks a quality level
 * and a frame size against that codec. A refusal is returned as a value holding the sentence for
 * the user. The quality check leans on qualityScale(), where an empty result means a codec without
 * a scale.
 */
#include "videoformat.h"

namespace video {

namespace {

// What follows the last dot of the file's name (not of a folder's), in
// small letters: empty where the name has no dot.
std::string suffixOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // Folders are cut off first, so that a dot in one does not count: "a.mp4/film" has no suffix,
    // while "out/Film.MKV" gives "mkv".
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string suffix = name.substr(dot + 1);
    for (char& c : suffix)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return suffix;
}

const char* codecName(Codec which)
{
    // Whatever is not H264 is called VP9 here, so callers rule Ffv1 out first: qualityTaken() by
    // its missing scale, encodable() by its condition.
    return which == Codec::H264 ? "H.264" : "VP9";
}

} // namespace

orbitplot::Checked<std::string, Codec> codecFor(const std::string& path, bool lossless)
{
    const std::string suffix = suffixOf(path);
    if (lossless) {
        if (suffix == "mkv")
            return Codec::Ffv1;
        return orbitplot::refused("--lossless writes FFV1 in Matroska: name the video .mkv, not ." + suffix);
    }
    if (suffix == "mp4" || suffix == "mkv")
        return Codec::H264;
    if (suffix == "webm")
        return Codec::Vp9;
    return orbitplot::refused("a video is named .mp4, .webm or .mkv, not ." + suffix);
}

std::optional<QualityScale> qualityScale(Codec which)
{
    switch (which) {
    case Codec::H264:
        return QualityScale{0, 51, 18};
    case Codec::Vp9:
        return QualityScale{0, 63, 31};
    case Codec::Ffv1:
        break;
    }
    return std::nullopt;
}

orbitplot::Checked<std::string> qualityTaken(Codec which, std::int64_t level, const std::string& given)
{
    const std::optional<QualityScale> scale = qualityScale(which);
    if (!scale)
        return orbitplot::refused(
            std::string("--quality goes with a lossy video: --lossless keeps every frame exactly"));
    // Both ends are allowed: for H264, 0 and 51 pass, -1 and 52 are refused. The level is compared
    // in 64 bits, so a huge one is not cut down into the range.
    if (level < scale->best || level > scale->worst)
        return orbitplot::refused("--quality takes for " + std::string(codecName(which)) + " a whole number from " +
                                  std::to_string(scale->best) + ", the best, to " + std::to_string(scale->worst) +
                                  ", not '" + given + "'");
    return {};
}

orbitplot::Checked<std::string> encodable(Codec which, picture::Size size)
{
    // VideoWriter gives the lossy codecs 4:2:0 pixels, whose colour planes are halved both ways.
    // 641 x 480 is refused for them, as 641 % 2 is 1, but passes for Ffv1.
    if (which != Codec::Ffv1 && (size.width() % 2 || size.height() % 2))
        return orbitplot::refused(std::string(codecName(which)) + " takes frames of an even width and height, and " +
                                  "these are " + std::to_string(size.width()) + " x " +
                                  std::to_string(size.height()) + "; give --size");
    return {};
}

} // namespace video
