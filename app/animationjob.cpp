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
void checkframenames(const QString& pattern, int first, int last)
{
    const auto named = [&](int k) { return cli::toargument(cli::framenumbered(pattern, k)); };
    const auto folderof = [](const QByteArray& path) { return path.left(path.lastIndexOf('/') + 1); };
    files::checkWritable(named(first));
    files::checkWritable(named(last));
    // A frame number in a folder's name: each frame's folder.
    if (first == last || folderof(named(first)) == folderof(named(first + 1)))
        return;
    QByteArray folder;
    for (int k = first + 1; k < last; ++k) {
        const QByteArray path = named(k);
        if (folderof(path) == folder)
            continue;
        folder = folderof(path);
        files::checkWritable(path);
    }
}

// The animation as a video, written as a picture is: a new copy put in
// place once finished, or into a pipe or a device.
void writeVideo(const cli::commandline& line, const animate::AnimationRequest& animation, progressline& progress)
{
    const QByteArray path = cli::toargument(line.path);
    files::checkWritable(path);
    video::VideoFile film(path, *line.video, render::Plan(animation.start).size, int(line.fps), warnWritten);
    animate::makeAnimation(
        animation,
        [&](int, const render::RenderRequest&, QImage picture) {
            endsignals::throwifcaught();
            film.add(picture);
        },
        progressandsignals(progress), [] { endsignals::throwifcaught(); });
    film.finish(endsignals::throwifcaught);
}

// The frames of an animation: each numbered file written whole, as --render
// writes one picture, on threads of their own as they come (as many at
// once as there are frames in hand); or one after another on standard
// output. Each file is put in place only after those of the frames before
// it. A caught signal stops the frames at the next; those written are
// whole, the first ones with no gap, and one being written is called off
// whole.
void writeFrames(const cli::commandline& line, const animate::AnimationRequest& animation, progressline& progress)
{
    const bool streaming = line.path == QLatin1String("-");
    std::optional<files::StreamedFile> stream;
    if (streaming)
        stream.emplace("-", files::StreamedFile::InPlace::Refused, warnWritten);
    else
        checkframenames(line.path, animation.first, animation.last);
    const std::size_t writers = std::size_t(animate::framesAtOnce(animation));
    parallel::CommitOrder order(animation.first);
    std::deque<std::future<void>> writing;
    // However the writing ends, no writer waits for its turn after it.
    struct givingup {
        parallel::CommitOrder& order;
        ~givingup() { order.giveUp(); }
    } giveup{order};
    const auto written = [&] {
        std::future<void> oldest = std::move(writing.front());
        writing.pop_front();
        oldest.get();
    };
    animate::makeAnimation(
        animation,
        [&](int k, const render::RenderRequest& request, QImage picture) {
            endsignals::throwifcaught();
            // How it was made, in each frame: what --render of it writes.
            picture.setText(QStringLiteral("Software"), render::software());
            picture.setText(QString::fromLatin1(render::recipeKey), render::recipeOf(request));
            if (streaming) {
                stream->write(imagefile::encode(picture, line.format));
                return;
            }
            const QByteArray path = cli::toargument(cli::framenumbered(line.path, k));
            const auto write = [picture = std::move(picture), path, format = line.format, k, &order] {
                try {
                    imagefile::writeImage(
                        picture, path, format,
                        [&] {
                            order.waitTurn(k, endsignals::throwifcaught);
                            endsignals::throwifcaught();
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
        progressandsignals(progress), [] { endsignals::throwifcaught(); });
    while (!writing.empty())
        written();
    if (stream)
        stream->commit(endsignals::throwifcaught);
}

// The animation, within the memory left now.
void writeAnimation(const cli::commandline& line, progressline& progress)
{
    animate::AnimationRequest animation = *line.animation;
    animation.memory = memoryLeft();
    if (line.video)
        writeVideo(line, animation, progress);
    else
        writeFrames(line, animation, progress);
}

} // namespace

int runAnimationJob(int argc, char* argv[], cli::commandline line, closedatstart closed)
{
    prepareRenderToolkit();
    ToolkitArguments toolkit(argc, argv);
    QGuiApplication application(toolkit.count(), toolkit.values());
    if (const std::optional<int> refused = settleRender(line, closed))
        return *refused;
    try {
        progressline progress(stderr, progressline::counting::frames);
        writeAnimation(line, progress);
    } catch (...) {
        return failedwork(std::current_exception(),
                          line.video ? "interrupted; no file written"
                                     : "interrupted; the frames written are whole, and no other is left",
                          "for the picture");
    }
    return endwritten();
}

} // namespace app
