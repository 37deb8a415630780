#include "animationjob.h"

#include "cli/arguments.h"
#include "commitorder.h"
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
#include "imagefile/palettecolours.h"
#include "imagefile/palettepng.h"
#include "files/failure.h"
#include "files/safewrite.h"
#include "render/recipe.h"
#include "render/renderorbit.h"
#include "video/videofile.h"

#include <QGuiApplication>
#include <QImage>
#include <QMap>

#include <cstdint>
#include <exception>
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
    video::VideoFile film(path, *line.video, render::pictureSize(animation.start), int(line.fps));
    animate::makeAnimation(
        animation,
        [&](int, const render::RenderRequest&, QImage picture) {
            endsignals::throwifcaught();
            film.add(picture);
        },
        progressandsignals(progress), [] { endsignals::throwifcaught(); });
    film.finish(endsignals::throwifcaught);
}

// The text a frame's PNG keeps of how it was made, in the order a
// picture's text is kept (by key): what --render of it writes.
imagefile::TextChunks frameText(const render::RenderRequest& request)
{
    QMap<QString, QString> text;
    text.insert(QStringLiteral("Software"), render::software());
    text.insert(QString::fromLatin1(render::recipeKey), render::recipeOf(request));
    imagefile::TextChunks chunks;
    for (auto each = text.cbegin(); each != text.cend(); ++each)
        chunks.emplace_back(each.key().toLatin1(), each.value().toLatin1());
    return chunks;
}

// The frames of an animation on standard output, one after another.
void streamFrames(const cli::commandline& line, const animate::AnimationRequest& animation, progressline& progress)
{
    files::StreamedFile stream("-", files::StreamedFile::InPlace::Refused);
    animate::makeAnimation(
        animation,
        [&](int, const render::RenderRequest& request, QImage picture) {
            endsignals::throwifcaught();
            // How it was made, in each frame: what --render of it writes.
            picture.setText(QStringLiteral("Software"), render::software());
            picture.setText(QString::fromLatin1(render::recipeKey), render::recipeOf(request));
            stream.write(imagefile::encode(picture, line.format));
        },
        progressandsignals(progress), [] { endsignals::throwifcaught(); });
    stream.commit(endsignals::throwifcaught);
}

// The frames of an animation: each numbered file written whole, as --render
// writes one picture, on the thread that made the frame; a PNG's rows
// packed straight from the frame's pixels where it allows. Each file is
// put in place only after those of the frames before it. A caught signal
// stops the frames at the next; those written are whole, the first ones
// with no gap, and one being written is called off whole.
void writeFrames(const cli::commandline& line, const animate::AnimationRequest& animation, progressline& progress)
{
    if (line.path == QLatin1String("-")) {
        streamFrames(line, animation, progress);
        return;
    }
    checkframenames(line.path, animation.first, animation.last);
    CommitOrder order(animation.first);
    // However the writing ends, no writer waits for its turn after it.
    struct givingup {
        CommitOrder& order;
        ~givingup() { order.giveUp(); }
    } giveup{order};
    const bool png = line.format == "png";
    animate::writeAnimation(
        animation, png,
        [&](int k, const render::RenderRequest& request, animate::MadeFrame& frame) {
            const QByteArray path = cli::toargument(cli::framenumbered(line.path, k));
            try {
                endsignals::throwifcaught();
                QByteArray bytes;
                try {
                    if (frame.indexed) {
                        const render::IndexedFrame& indexed = *frame.indexed;
                        const int bits = imagefile::bitsFor(indexed.colours().size());
                        bytes = imagefile::packedPalettePng(indexed.size(), indexed.colours(), frameText(request),
                                                            [&](int y, std::uint8_t* row) {
                                                                indexed.packRow(y, bits, row);
                                                            });
                    } else {
                        QImage picture = std::move(frame.picture);
                        picture.setText(QStringLiteral("Software"), render::software());
                        picture.setText(QString::fromLatin1(render::recipeKey), render::recipeOf(request));
                        bytes = imagefile::encode(picture, line.format);
                    }
                } catch (const files::WriteError& why) {
                    throw files::WriteError(path.toStdString(), why.what());
                }
                files::writeBytes(bytes, path, [&] {
                    order.waitTurn(k, [&] {
                        endsignals::throwifcaught();
                        frame.othersFailed();
                    });
                    endsignals::throwifcaught();
                });
            } catch (...) {
                order.giveUp();
                throw;
            }
            order.placed(k);
        },
        progressandsignals(progress), [] { endsignals::throwifcaught(); });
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
