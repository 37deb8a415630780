#include "animationjob.h"

#include "cli/arguments.h"
#include "crashnote.h"
#include "endsignals.h"
#include "failure.h"
#include "progressandsignals.h"
#include "progressline.h"
#include "renderrun.h"

#include "animate/animation.h"
#include "imagefile/formats.h"
#include "imagefile/imagefile.h"
#include "imagefile/palettecolours.h"
#include "imagefile/palettepng.h"
#include "files/failure.h"
#include "files/safewrite.h"
#include "parallel/commitorder.h"
#include "render/plan.h"
#include "render/recipe.h"
#include "render/renderorbit.h"
#include "video/videofile.h"


#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>

namespace app {

namespace {

// Throws files::WriteError, as checkWritable does, where any frame from
// `first` to `last` could not be written: the longest name (the last
// frame's) too long, or a frame's folder missing or not ours to write in.
// Asked before any work, so that an animation does not stop half made.
void checkFrameNames(const std::string& pattern, int first, int last)
{
    const auto named = [&](int k) { return cli::frameNumbered(pattern, k); };
    const auto folderOf = [](const std::string& path) {
        const std::size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    };
    files::checkWritable(named(first));
    files::checkWritable(named(last));
    // A frame number in a folder's name: each frame's folder.
    if (first == last || folderOf(named(first)) == folderOf(named(first + 1)))
        return;
    std::string folder;
    for (int k = first + 1; k < last; ++k) {
        const std::string path = named(k);
        if (folderOf(path) == folder)
            continue;
        folder = folderOf(path);
        files::checkWritable(path);
    }
}

// The animation as a video, written as a picture is: a new copy put in
// place once finished, or into a pipe or a device.
void writeVideo(const cli::CommandLine& line, const animate::AnimationRequest& animation, ProgressLine& progress)
{
    files::checkWritable(line.path);
    video::VideoFile film(line.path, *line.video, render::Plan(animation.start).size, int(line.fps), line.quality,
                          warnWritten);
    animate::makeAnimation(
        animation,
        [&](int, const render::RenderRequest&, picture::Image frame) {
            endSignals::throwIfCaught();
            if (frame.format() != picture::Format::RGB32 && frame.format() != picture::Format::ARGB32)
                frame = frame.convertToFormat(picture::Format::RGB32);
            film.add(frame);
        },
        progressAndSignals(progress), [] { endSignals::throwIfCaught(); });
    film.finish(endSignals::throwIfCaught);
}

// The text a frame's PNG keeps of how it was made, in the order a
// picture's text is kept (by key): what --render of it writes.
imagefile::TextChunks frameText(const render::RenderRequest& request)
{
    const std::map<std::string, std::string> text{{"Software", render::software()},
                                                  {std::string(render::recipeKey), render::recipeOf(request)}};
    return imagefile::TextChunks(text.begin(), text.end());
}

// The frames of an animation on standard output, one after another.
void streamFrames(const cli::CommandLine& line, const animate::AnimationRequest& animation, ProgressLine& progress)
{
    files::StreamedFile stream("-", files::StreamedFile::InPlace::Refused, warnWritten);
    animate::makeAnimation(
        animation,
        [&](int, const render::RenderRequest& request, picture::Image made) {
            endSignals::throwIfCaught();
            // How it was made, in each frame: what --render of it writes.
            made.setText("Software", render::software());
            // A blurred frame is no one picture's: it keeps no recipe.
            if (animation.blur == 1)
                made.setText(std::string(render::recipeKey), render::recipeOf(request));
            stream.write(imagefile::encode(made, line.format));
        },
        progressAndSignals(progress), [] { endSignals::throwIfCaught(); });
    stream.commit(endSignals::throwIfCaught);
}

// The frames of an animation: each numbered file written whole, as --render
// writes one picture, on the thread that made the frame; a PNG's rows
// packed straight from the frame's pixels where it allows. Each file is
// put in place only after those of the frames before it. A caught signal
// stops the frames at the next; those written are whole, the first ones
// with no gap, and one being written is called off whole.
void writeFrames(const cli::CommandLine& line, const animate::AnimationRequest& animation, ProgressLine& progress)
{
    if (line.path == "-") {
        streamFrames(line, animation, progress);
        return;
    }
    checkFrameNames(line.path, animation.first, animation.last);
    parallel::CommitOrder order(animation.first);
    // However the writing ends, no writer waits for its turn after it.
    struct GivingUp {
        parallel::CommitOrder& order;
        ~GivingUp() { order.giveUp(); }
    } givingUp{order};
    const bool png = line.format == "png";
    animate::writeAnimation(
        animation, png,
        [&](int k, const render::RenderRequest& request, animate::MadeFrame& frame) {
            const std::string path = cli::frameNumbered(line.path, k);
            try {
                endSignals::throwIfCaught();
                std::string bytes;
                try {
                    if (frame.indexed) {
                        const render::IndexedFrame& indexed = *frame.indexed;
                        const int bits = imagefile::bitsFor(indexed.colours().size());
                        bytes = imagefile::packedPalettePng(indexed.size(), indexed.colours(), frameText(request),
                                                            [&](int y, std::uint8_t* row) {
                                                                indexed.packRow(y, bits, row);
                                                            });
                    } else {
                        picture::Image picture = std::move(frame.picture);
                        picture.setText("Software", render::software());
                        // A blurred frame is no one picture's: it keeps no
                        // recipe.
                        if (animation.blur == 1)
                            picture.setText(std::string(render::recipeKey), render::recipeOf(request));
                        bytes = imagefile::encode(picture, line.format);
                    }
                } catch (const files::WriteError& why) {
                    throw files::WriteError(path, why.what());
                }
                const std::string_view made(bytes);
                files::writeBytes(made, path, [&] {
                    order.waitTurn(k, [&] {
                        endSignals::throwIfCaught();
                        frame.othersFailed();
                    });
                    endSignals::throwIfCaught();
                }, warnWritten);
            } catch (...) {
                order.giveUp();
                throw;
            }
            order.placed(k);
        },
        progressAndSignals(progress), [] { endSignals::throwIfCaught(); });
}

// The animation, within the memory left now.
void writeAnimation(const cli::CommandLine& line, ProgressLine& progress)
{
    animate::AnimationRequest animation = *line.animation;
    animation.memory = memoryLeft();
    if (line.video)
        writeVideo(line, animation, progress);
    else
        writeFrames(line, animation, progress);
}

} // namespace

int runAnimationJob(cli::CommandLine line, ClosedAtStart closed)
{
    prepareRender();
    if (const std::optional<int> refused = settleRender(line, closed))
        return *refused;
    try {
        ProgressLine progress(stderr, ProgressLine::Counting::Frames);
        writeAnimation(line, progress);
    } catch (...) {
        return failedWork(std::current_exception(),
                          line.video ? "interrupted; no file written"
                                     : "interrupted; the frames written are whole, and no other is left",
                          "for the picture");
    }
    return endWritten();
}

} // namespace app
