/*
 * Turns the text of a camera path into key frames, then works out the picture at a position on or
 * between them. readPath() begins each key frame as a copy of the one before, the first from the
 * start request, so the stored keys are already resolved. pathFrame() therefore needs just the two
 * keys around a position, blending their values with pathValue(). It relies on what readPath()
 * refuses: a path without keys, or frames that don't rise.
 */
#include "camerapath.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <charconv>
#include <cmath>
#include <optional>

namespace animate {

namespace {

// The words are views into `line`, so its text must outlive them. Blanks at the end of a line give
// no empty word.
std::vector<std::string_view> wordsOf(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        if (end > at)
            words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// from_chars would take a minus sign, so signs are refused first. A number too large fails, and
// the check of `end` refuses text left over, as in "12x".
std::optional<long> wholeOf(std::string_view text)
{
    long value = 0;
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failed != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string quoted(std::string_view text)
{
    std::string written(1, '\'');
    written.append(text);
    written += '\'';
    return written;
}

} // namespace

double pathValue(double a, double b, double t, Easing ease)
{
    // Compared by bits, since the sum below would turn a shared -0.0 into +0.0, and a map that no
    // key changes must come through exactly.
    if (std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b))
        return a;
    // At t = 0.25 the smooth share is 0.0625 x 2.5 = 0.15625, behind the linear 0.25; both agree
    // at 0, 0.5 and 1.
    const double s = ease == Easing::Smooth ? t * t * (3 - 2 * t) : t;
    return a + (b - a) * s;
}

// `path` is filled while the text is read, so after a refusal it holds the keys before the bad
// line. Use it only when the result is empty.
std::string readPath(std::string_view text, std::string_view source, const render::RenderRequest& start, int frames,
                     CameraPath& path)
{
    if (text.size() > CameraPath::largestFile)
        return std::string(source) + " is larger than " + std::to_string(CameraPath::largestFile) +
               " bytes, which no path is";
    if (text.find('\0') != std::string_view::npos)
        return std::string(source) + " is not text";
    KeyFrame carried;
    carried.theta = start.theta;
    carried.phi = start.phi;
    carried.rho = start.rho;
    carried.panX = start.pan.x();
    carried.panY = start.pan.y();
    carried.map = start.map;
    path.keys.clear();
    path.movesMap = false;
    int number = 0;
    // `at` steps past each newline, and past the end after the last line, which ends the loop. An
    // empty text still gets one pass, over an empty line.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        const std::string where = std::string(source) + " line " + std::to_string(number) + ": ";
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        // wordsOf() splits at spaces and tabs only, so a carriage return left here would become
        // part of the last word.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::vector<std::string_view> words = wordsOf(line);
        if (words.empty())
            continue;
        if (path.keys.size() == CameraPath::mostKeys)
            return where + "more than " + std::to_string(CameraPath::mostKeys) + " key frames";
        const std::optional<long> frame = wholeOf(words[0]);
        if (!frame || *frame < 1 || *frame > frames)
            return where + "a key frame begins with its frame number, from 1 to " + std::to_string(frames) +
                   ", not " + quoted(words[0]);
        // Strictly rising frames keep the keys sorted for pathFrame()'s search and its division by
        // the gap between two keys above zero.
        if (!path.keys.empty() && *frame <= path.keys.back().frame)
            return where + "frame " + std::to_string(*frame) + " comes after frame " +
                   std::to_string(path.keys.back().frame) + "; key frames go in the order of their frames";
        // Values carry over from the key before, but the easing doesn't: it is linear again unless
        // this line names it.
        KeyFrame key = carried;
        key.frame = int(*frame);
        key.ease = Easing::Linear;
        std::vector<std::string_view> named;
        for (std::size_t i = 1; i < words.size(); ++i) {
            const std::string_view word = words[i];
            const std::size_t equals = word.find('=');
            if (equals == std::string_view::npos || equals == 0)
                return where + "takes NAME=VALUE after the frame number, not " + quoted(word);
            const std::string_view name = word.substr(0, equals);
            const std::string_view value = word.substr(equals + 1);
            if (std::find(named.begin(), named.end(), name) != named.end())
                return where + std::string(name) + " is given more than once";
            named.push_back(name);
            const auto readNumber = [&](double& into) {
                const std::optional<double> read = orbit::readExact(value);
                if (read)
                    into = *read;
                return read.has_value();
            };
            if (name == "theta" || name == "phi" || name == "rho") {
                double& angle = name == "theta" ? key.theta : name == "phi" ? key.phi : key.rho;
                if (!readNumber(angle))
                    return where + std::string(name) + " takes a finite number of degrees, not " + quoted(value);
            } else if (name == "zoom") {
                // The frames keep the start's size, whatever their scale.
                const double scale = readNumber(key.zoom) ? start.scale * key.zoom : 0;
                // A value that can't be read leaves the scale at 0 and is refused here. The scale
                // is tested as well as the zoom, since a tiny zoom can round the product down to
                // 0.
                if (!(key.zoom > 0) || !(scale > 0) || !(scale <= render::RenderRequest::largestSizedScale))
                    return where + "zoom takes a number above 0 that keeps the scale above 0 and at most 256, not " +
                           quoted(value);
            } else if (name == "pan") {
                const std::size_t comma = value.find(',');
                const auto part = [&](std::string_view half, double& into) {
                    // The minus is taken off here because wholeOf() refuses signs; "--5" still
                    // fails on its second one.
                    const bool negative = !half.empty() && half.front() == '-';
                    const std::optional<long> whole = wholeOf(negative ? half.substr(1) : half);
                    if (!whole || *whole > render::RenderRequest::farthestPan)
                        return false;
                    into = double(negative ? -*whole : *whole);
                    return true;
                };
                if (comma == std::string_view::npos || !part(value.substr(0, comma), key.panX) ||
                    !part(value.substr(comma + 1), key.panY))
                    return where + "pan takes two whole numbers of pixels, x,y, each from -" +
                           std::to_string(render::RenderRequest::farthestPan) + " to " +
                           std::to_string(render::RenderRequest::farthestPan) + ", not " + quoted(value);
            } else if (name == "ease") {
                if (value == "linear")
                    key.ease = Easing::Linear;
                else if (value == "smooth")
                    key.ease = Easing::Smooth;
                else
                    return where + "ease takes linear or smooth, not " + quoted(value);
            } else if (const std::optional<std::size_t> index = orbit::parameterIndex(name)) {
                if (!readNumber(orbit::parameterAt(key.map, *index)))
                    return where + std::string(name) + " takes a finite number, not " + quoted(value);
            } else {
                return where + "knows theta, phi, rho, pan, zoom, ease and the map's parameters, not " +
                       quoted(name);
            }
        }
        // The key frame's map, checked as --set's is.
        orbit::MapReading reading;
        // Every parameter goes in, carried ones too, so the check sees the whole map and not just
        // what this line named.
        for (std::size_t i = 0; i < orbit::parameterNames.size(); ++i)
            reading.assign(orbit::parameterNames[i], orbit::exactText(orbit::parameterAt(key.map, i)));
        if (const std::string refused = reading.check(); !refused.empty())
            return where + refused;
        // Measured against the start's map, so a single key that changes a parameter is enough. By
        // bits, 0.0 and -0.0 count as different.
        for (std::size_t i = 0; i < orbit::parameterNames.size(); ++i)
            if (std::bit_cast<std::uint64_t>(orbit::parameterAt(key.map, i)) !=
                std::bit_cast<std::uint64_t>(orbit::parameterAt(start.map, i)))
                path.movesMap = true;
        path.keys.push_back(key);
        carried = key;
    }
    if (path.keys.empty())
        return std::string(source) + " holds no key frame";
    return {};
}

// `path` must hold at least one key. Outside the keys' range `a` and `b` are the same key, so its
// values come back unchanged.
render::RenderRequest pathFrame(const CameraPath& path, const render::RenderRequest& start, double position)
{
    const KeyFrame* a = &path.keys.front();
    const KeyFrame* b = a;
    double t = 0;
    if (position >= path.keys.back().frame) {
        a = b = &path.keys.back();
    } else if (position > a->frame) {
        // Finds the first key beyond `position`, which here lies between the first and last keys,
        // so `next` and the key before it both exist. With keys at 1, 11 and 21, position 13.5
        // gives a = 11, b = 21 and t = 0.25.
        const auto next = std::upper_bound(path.keys.begin(), path.keys.end(), position,
                                           [](double at, const KeyFrame& key) { return at < double(key.frame); });
        b = &*next;
        a = &*(next - 1);
        t = (position - double(a->frame)) / double(b->frame - a->frame);
    }
    const Easing ease = a->ease;
    render::RenderRequest frame = start;
    // Fixed from the start's own scale before the zoom changes `scale` below, so that zooming
    // doesn't change the size of the frames.
    frame.size = start.size.isEmpty() ? render::frameSize(start.scale) : start.size;
    frame.theta = pathValue(a->theta, b->theta, t, ease);
    frame.phi = pathValue(a->phi, b->phi, t, ease);
    frame.rho = pathValue(a->rho, b->rho, t, ease);
    // lround takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    frame.pan = picture::Point(int(std::lround(pathValue(a->panX, b->panX, t, ease))),
                       int(std::lround(pathValue(a->panY, b->panY, t, ease))));
    // The zoom is blended by difference, not ratio: halfway from 1 to 4 is 2.5, not 2.
    frame.scale = start.scale * pathValue(a->zoom, b->zoom, t, ease);
    for (std::size_t i = 0; i < orbit::parameterNames.size(); ++i)
        orbit::parameterAt(frame.map, i) =
            pathValue(orbit::parameterAt(a->map, i), orbit::parameterAt(b->map, i), t, ease);
    return frame;
}

} // namespace animate
