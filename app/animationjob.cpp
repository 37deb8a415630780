#include "animationjob.h"

#include "cli/arguments.h"
#include "crashnote.h"
#include "endsignals.h"
#include "failure.h"
#include "progressandsignals.h"
#include "progressline.h"
#include "renderrun.h"
#include "toolkitarguments.h"

#include "animate/animation.h"
#include "imagefile/formats.h"
#include "imagefile/imagefile.h"
#include "files/safewrite.h"
#include "parallel/commitorder.h"
#include "render/plan.h"
#include "render/recipe.h"
#include "render/renderorbit.h"
#include "video/videofile.h"

#include <QGuiApplication>
#include <QImage>

#include <deque>
#include <exception>
#include <future>
#include <optional>

namespace app {

namespace {

// Throws files::WriteError, as checkWritable does, where any frame from
// `first` to `last` could not be written: the longest name (the last
// frame's) too long, or a frame's folder missing or not ours to write in.
// Asked before any work, so that an animation does not stop half made.
void checkFrameNames(const QString& pattern, int first, int last)
{
    const auto named = [&](int k) { return cli::toArgument(cli::frameNumbered(pattern, k)); };
    const auto folderOf = [](const QByteArray& path) { return path.left(path.lastIndexOf('/') + 1); };
    files::checkWritable(named(first));
    files::checkWritable(named(last));
    // A frame number in a folder's name: each frame's folder.
    if (first == last || folderOf(named(first)) == folderOf(named(first + 1)))
        return;
    QByteArray folder;
    for (int k = first + 1; k < last; ++k) {
        const QByteArray path = named(k);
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
    const QByteArray path = cli::toArgument(line.path);
    files::checkWritable(path);
    video::VideoFile film(path, *line.video, render::Plan(animation.start).size, int(line.fps), warnWritten);
    animate::makeAnimation(
        animation,
        [&](int, const render::RenderRequest&, QImage picture) {
            endSignals::throwIfCaught();
            film.add(picture);
        },
        progressAndSignals(progress), [] { endSignals::throwIfCaught(); });
    film.finish(endSignals::throwIfCaught);
}

// The frames of an animation: each numbered file written whole, as --render
// writes one picture, on threads of their own as they come (as many at
// once as there are frames in hand); or one after another on standard
// output. Each file is put in place only after those of the frames before
// it. A caught signal stops the frames at the next; those written are
// whole, the first ones with no gap, and one being written is called off
// whole.
void writeFrames(const cli::CommandLine& line, const animate::AnimationRequest& animation, ProgressLine& progress)
{
    const bool streaming = line.path == QLatin1String("-");
    std::optional<files::StreamedFile> stream;
    if (streaming)
        stream.emplace("-", files::StreamedFile::InPlace::Refused, warnWritten);
    else
        checkFrameNames(line.path, animation.first, animation.last);
    const std::size_t writers = std::size_t(animate::framesAtOnce(animation));
    parallel::CommitOrder order(animation.first);
    std::deque<std::future<void>> writing;
    // However the writing ends, no writer waits for its turn after it.
    struct GivingUp {
        parallel::CommitOrder& order;
        ~GivingUp() { order.giveUp(); }
    } givingUp{order};
    const auto written = [&] {
        std::future<void> oldest = std::move(writing.front());
        writing.pop_front();
        oldest.get();
    };
    animate::makeAnimation(
        animation,
        [&](int k, const render::RenderRequest& request, QImage picture) {
            endSignals::throwIfCaught();
            // How it was made, in each frame: what --render of it writes.
            picture.setText(QStringLiteral("Software"), render::software());
            picture.setText(QString::fromLatin1(render::recipeKey), render::recipeOf(request));
            if (streaming) {
                stream->write(imagefile::encode(picture, line.format));
                return;
            }
            const QByteArray path = cli::toArgument(cli::frameNumbered(line.path, k));
            const auto write = [picture = std::move(picture), path, format = line.format, k, &order] {
                try {
                    imagefile::writeImage(
                        picture, path, format,
                        [&] {
                            order.waitTurn(k, endSignals::throwIfCaught);
                            endSignals::throwIfCaught();
                        },
                        warnWritten);
                } catch (...) {
                    order.giveUp();
                    throw;
                }
                order.placed(k);
            };
            // Given as a copy: where no thread can be had, std::async makes
            // its deferred job from the job it was given, which a job moved
            // into the thread that failed would have left empty.
            writing.push_back(std::async(std::launch::async | std::launch::deferred, write));
            while (writing.size() > writers)
                written();
        },
        progressAndSignals(progress), [] { endSignals::throwIfCaught(); });
    while (!writing.empty())
        written();
    if (stream)
        stream->commit(endSignals::throwIfCaught);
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

int runAnimationJob(int argc, char* argv[], cli::CommandLine line, ClosedAtStart closed)
{
    prepareRenderToolkit();
    ToolkitArguments toolkit(argc, argv);
    QGuiApplication application(toolkit.count(), toolkit.values());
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
