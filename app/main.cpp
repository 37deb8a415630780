#include "arguments.h"
#include "commandline.h"
#include "commitorder.h"
#include "crashnote.h"
#include "endsignals.h"
#include "progressline.h"
#include "recipe.h"
#include "threadlimit.h"
#include "toolkitarguments.h"
#include "toolkitenvironment.h"

#include "analysis/analyseorbit.h"
#include "analysis/report.h"
#include "canvas/fontcheck.h"
#include "datafile/exportorbit.h"
#include "files/failure.h"
#include "files/safewrite.h"
#include "imagefile/imagefile.h"
#include "animate/animation.h"
#include "imagefile/formats.h"
#include "imagefile/palettestrips.h"
#include "imagefile/pngstream.h"
#include "render/renderorbit.h"
#include "render/strips.h"
#include "video/videofile.h"
#include "window/fatalerror.h"
#include "window/explorerwindow.h"
#include "window/form1.h"

#include "orbit/plotrun.h"
#include "errors/errors.h"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QScreen>
#include <QThread>

#include <deque>
#include <future>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int usagefailure = 2;

// Which of the standard descriptors were closed when the program started.
struct closedatstart {
    bool output = false;
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, as a
// careful Unix program does: else the next file opened takes its number,
// and a warning meant for stderr goes into the display's socket, or the
// picture meant for stdout into a file of Qt's.
closedatstart openstandarddescriptors()
{
    closedatstart closed;
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        if (fd == STDOUT_FILENO)
            closed.output = true;
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
    return closed;
}

// Qt aborts with a core dump when no platform plugin can start, as when
// there is no display or it cannot be reached. Where Qt's default is X11 or
// Wayland, try the platform the user chose, or else the desktop's, then
// fall back to offscreen, which always starts and tells us that no window
// can be shown. Elsewhere Qt's own default is left alone.
bool fallbackplatformset()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (chosen.contains("offscreen") || chosen.contains("minimal"))
        return true; // nothing can be shown there either: said as below
    if (!chosen.isEmpty())
        qputenv("QT_QPA_PLATFORM", chosen + ";offscreen");
    else
        qputenv("QT_QPA_PLATFORM",
                qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb;offscreen" : "wayland;xcb;offscreen");
    // The failed attempts would each warn; the one line below says it all.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.xcb=false\nqt.qpa.plugin=false\n"
                                                    "qt.qpa.wayland=false"));
    return true;
#else
    return false;
#endif
}

// A command line's stderr carries its own messages and those of Qt that
// tell the user something. Qt's note that XDG_RUNTIME_DIR is not set (as
// under cron, ssh or in a container) tells nothing: a render never uses
// that folder.
QtMessageHandler qthandler = nullptr;

void quietmessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    qthandler(type, context, message);
    // Qt ends the program at once after this one (with status 1): the
    // last word is ours, and says what may have broken it.
    if (message.startsWith(QLatin1String("The X11 connection broke"))) {
        std::fprintf(stderr, "orbitplot: Run-time error: the connection to the display broke%s\n",
                     app::memoryislimited() ? " (perhaps for want of memory within the memory limit, ulimit -v)" : "");
        std::fflush(stderr);
    }
}

// A render's messages: quietmessages' less anything Qt says of the runtime
// folder it falls back to ($TMPDIR/runtime-USER, where another's or one
// open to others may stand), which a render never uses either.
void rendermessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: ")) && message.contains(QLatin1String("runtime directory")))
        return;
    quietmessages(type, context, message);
}

// Says `message` on stderr, the user's own words in it as the bytes they
// were given, and returns `status`.
int fail(const std::string& message, int status)
{
    // One line, whatever the user's words in it hold: a line break, a tab
    // or a terminal's escape is shown as its C escape.
    std::string line;
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            line += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, c == '\n' ? "\\n" : c == '\t' ? "\\t" : "\\x%02x", byte);
            line += escaped;
        }
    }
    std::fprintf(stderr, "orbitplot: %s\n", line.c_str());
    return status;
}

int fail(const QString& message, int status)
{
    return fail(app::toargument(message).toStdString(), status);
}

// Writes `text` on standard output, and makes sure that it got there.
int print(const QString& text, closedatstart closed)
{
    std::fputs(qUtf8Printable(text), stdout);
    if (closed.output)
        return fail(std::string("cannot write standard output: ") + std::strerror(EBADF), EXIT_FAILURE);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return fail(std::string("cannot write standard output: ") + std::strerror(errno), EXIT_FAILURE);
    return EXIT_SUCCESS;
}

// A system without a font that has the letters of "end" would have them
// drawn as empty boxes, and say nothing.
void warnifnofont()
{
    if (!canvas::fontcanshow(QGuiApplication::font(), orbit::endtext))
        std::fprintf(stderr, "orbitplot: warning: no font here can show \"%.*s\"; it is drawn as empty boxes. "
                             "Installing a font, such as Debian's fonts-dejavu-core, mends it.\n",
                     int(orbit::endtext.size()), orbit::endtext.data());
}

// The message and status of work that `failed` ended: a caught signal
// (`interrupted` says what became of the file), a fault of the orbit, a
// file that could not be written, or memory that could not be had (`what`
// it was for). Anything else goes on as it came.
int failedwork(const std::exception_ptr& failed, const char* interrupted, const char* what)
{
    try {
        std::rethrow_exception(failed);
    } catch (const orbitplot::Interrupted&) {
        return fail(std::string(interrupted), 128 + app::endsignals::caught());
    } catch (const orbitplot::WriteFailure& failure) {
        // A write that a signal cut short (an open that waited for a
        // pipe's reader) is the signal's doing.
        if (app::endsignals::caught())
            return fail(std::string(interrupted), 128 + app::endsignals::caught());
        return fail(std::string(failure.what()), EXIT_FAILURE);
    } catch (const orbitplot::Error& error) {
        return fail(std::string(error.what()), EXIT_FAILURE);
    } catch (const std::bad_alloc&) {
        return fail(orbitplot::OutOfMemory::message(what), EXIT_FAILURE);
    }
}

// Shows the work's progress on `progress`, and calls the work off once a
// signal is caught.
auto progressandsignals(app::progressline& progress)
{
    return [&progress](std::int64_t done, std::int64_t steps) {
        progress.show(done, steps);
        app::endsignals::throwifcaught();
    };
}

// A picture too large to hold whole, drawn in strips and written into its
// PNG: row by row as they come, or for a picture of few colours, kept as
// the indices of its palette until the palette is known. Either way the
// bytes of the picture written whole.
void writestrips(const app::commandline& line, const QByteArray& path, int strips,
                 const render::stripbudget& budget, const imagefile::textchunks& text, app::progressline& progress)
{
    files::streamedfile file(path, files::streamedfile::inplace::refused);
    const auto tofile = [&](const QByteArray& bytes) { file.write(bytes); };
    const QSize size = render::picturesize(line.picture);
    bool written = false;
    if (line.picture.depth == 8 && line.picture.background.alpha() == 255) {
        imagefile::palettestrips gathered(size, budget.threads > 0 ? budget.threads : QThread::idealThreadCount());
        bool fits = true;
        render::renderinstrips(
            line.picture, strips, [&](const QImage& strip) { fits = fits && gathered.add(strip); },
            progressandsignals(progress), budget);
        written = fits && gathered.write(text, tofile);
    }
    // Transparency, 16 bits a channel, or more colours than a palette
    // holds: in full colour.
    if (!written) {
        std::optional<imagefile::pngstream> png;
        render::renderinstrips(
            line.picture, strips,
            [&](const QImage& strip) {
                if (!png)
                    png.emplace(tofile, path, size, strip.hasAlphaChannel(), strip.depth() > 32, text);
                png->writerows(strip);
            },
            progressandsignals(progress), budget);
        png->finish();
    }
    file.commit(app::endsignals::throwifcaught);
}

// Throws failure, as checkwritable does, where any frame from `first` to
// `last` could not be written: the longest name (the last frame's) too
// long, or a frame's folder missing or not ours to write in. Asked before
// any work, so that an animation does not stop half made.
void checkframenames(const QString& pattern, int first, int last)
{
    const auto named = [&](int k) { return app::toargument(app::framenumbered(pattern, k)); };
    const auto folderof = [](const QByteArray& path) { return path.left(path.lastIndexOf('/') + 1); };
    files::checkwritable(named(first));
    files::checkwritable(named(last));
    // A frame number in a folder's name: each frame's folder.
    if (first == last || folderof(named(first)) == folderof(named(first + 1)))
        return;
    QByteArray folder;
    for (int k = first + 1; k < last; ++k) {
        const QByteArray path = named(k);
        if (folderof(path) == folder)
            continue;
        folder = folderof(path);
        files::checkwritable(path);
    }
}

// The frames of an animation: each numbered file written whole, as --render
// writes one picture, on threads of their own as they come (as many at
// once as there are frames in hand); or one after another on standard
// output. Each file is put in place only after those of the frames before
// it. A caught signal stops the frames at the next; those written are
// whole, the first ones with no gap, and one being written is called off
// whole.
void writeanimation(const app::commandline& line, app::progressline& progress)
{
    animate::animationrequest animation = *line.animation;
    animation.memory = app::memoryLeft();
    const auto check = [] { app::endsignals::throwifcaught(); };
    if (line.video) {
        const QByteArray path = app::toargument(line.path);
        files::checkwritable(path);
        // Written as a picture is: a new copy put in place once finished,
        // or into a pipe or a device.
        video::videofile film(path, *line.video, render::picturesize(animation.start), int(line.fps));
        animate::makeanimation(
            animation,
            [&](int, const render::renderrequest&, QImage picture) {
                app::endsignals::throwifcaught();
                film.add(picture);
            },
            progressandsignals(progress), check);
        film.finish(app::endsignals::throwifcaught);
        return;
    }
    const bool streaming = line.path == QLatin1String("-");
    std::optional<files::streamedfile> stream;
    if (streaming)
        stream.emplace("-", files::streamedfile::inplace::refused);
    else
        checkframenames(line.path, animation.first, animation.last);
    const std::size_t writers = std::size_t(animate::framesAtOnce(animation));
    app::CommitOrder order(animation.first);
    std::deque<std::future<void>> writing;
    // However the writing ends, no writer waits for its turn after it.
    struct givingup {
        app::CommitOrder& order;
        ~givingup() { order.giveUp(); }
    } giveup{order};
    const auto written = [&] {
        std::future<void> oldest = std::move(writing.front());
        writing.pop_front();
        oldest.get();
    };
    animate::makeanimation(
        animation,
        [&](int k, const render::renderrequest& request, QImage picture) {
            app::endsignals::throwifcaught();
            // How it was made, in each frame: what --render of it writes.
            picture.setText(QStringLiteral("Software"), render::software());
            picture.setText(QString::fromLatin1(render::recipekey), render::recipeof(request));
            if (streaming) {
                stream->write(imagefile::encode(picture, line.format));
                return;
            }
            const QByteArray path = app::toargument(app::framenumbered(line.path, k));
            const auto write = [picture = std::move(picture), path, format = line.format, k, &order] {
                try {
                    imagefile::writeimage(picture, path, format, [&] {
                        order.waitTurn(k, app::endsignals::throwifcaught);
                        app::endsignals::throwifcaught();
                    });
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
        progressandsignals(progress), check);
    while (!writing.empty())
        written();
    if (stream)
        stream->commit(app::endsignals::throwifcaught);
}

// Ends a render that has written all it had to: its files are in place
// and its streams flushed. What is left (giving back the picture's memory,
// taking the toolkit down, unloading its libraries) the kernel does faster
// when the process ends, by some milliseconds of a render's eighty.
// Under a leak checker the program ends in order, so that it looks.
int endwritten()
{
#if !defined(__SANITIZE_ADDRESS__)
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
#endif
    return EXIT_SUCCESS;
}

// Draws the picture the command line asks for and writes it. A caught
// signal calls it off at the next look, until the file is put in place.
int renderfile(int argc, char* argv[], app::commandline line, closedatstart closed)
{
    // Before any thread allocates: a render in strips fits in a few hundred
    // MiB, arenas and all.
    app::shareallocatorunderlimit();
    // A render needs no display, whatever the platform the desktop asks for.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nor the session's runtime folder, whose every fault Qt would warn
    // of on a successful render's stderr, and which it would make where
    // missing: unset, Qt looks only at the fallback, and of that a render
    // hears nothing.
    qunsetenv("XDG_RUNTIME_DIR");
    qInstallMessageHandler(rendermessages);
    app::ToolkitArguments toolkit(argc, argv);
    QGuiApplication application(toolkit.count(), toolkit.values());
    if (const QString refusal = app::settleformat(line); !refusal.isEmpty())
        return fail(refusal, usagefailure);
    const QByteArray path = app::toargument(line.path);
    if (path == "-" && closed.output)
        return fail(files::cannotwrite(path, QString::fromLocal8Bit(std::strerror(EBADF))), EXIT_FAILURE);

    // A closed pipe, or a file grown past its limit, is a write error to
    // report, not a signal to die of.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    app::endsignals::catchall();
    try {
        if (line.animation) {
            {
                app::progressline progress(stderr, app::progressline::counting::frames);
                writeanimation(line, progress);
            }
            return endwritten();
        }
        files::checkwritable(path);
        app::progressline progress(stderr);
        // How it was made, in the picture: a PNG keeps both as text.
        const QString software = render::software();
        const QString recipe = render::recipeof(line.picture);
        const render::stripbudget budget = render::stripbudgetwithin(app::memoryLeft());
        const int strips =
            line.strips ? line.strips : line.format == "png" ? render::stripsfor(line.picture, budget) : 1;
        if (line.strips || strips > 1) {
            writestrips(line, path, strips, budget,
                        {{"Software", software.toLatin1()}, {render::recipekey, recipe.toLatin1()}}, progress);
        } else {
            QImage picture = render::renderorbit(line.picture, progressandsignals(progress));
            picture.setText(QStringLiteral("Software"), software);
            picture.setText(QString::fromLatin1(render::recipekey), recipe);
            imagefile::writeimage(picture, path, line.format, app::endsignals::throwifcaught);
        }
    } catch (...) {
        return failedwork(std::current_exception(),
                          line.video       ? "interrupted; no file written"
                          : line.animation ? "interrupted; the frames written are whole, and no other is left"
                                         : "interrupted; no file written",
                          "for the picture");
    }
    return endwritten();
}

// Writes the orbit's points as data, or prints its figures, or both: the
// file first, the figures once it is in place. Needs no display and no
// toolkit but Qt's core.
int numbers(const app::commandline& line, closedatstart closed)
{
    const QByteArray path = app::toargument(line.exportpath);
    if (path == "-" && closed.output)
        return fail(files::cannotwrite(path, QString::fromLocal8Bit(std::strerror(EBADF))), EXIT_FAILURE);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    app::endsignals::catchall();
    const orbit::viewfields view = render::viewof(line.picture);
    std::string report;
    try {
        if (!path.isEmpty()) {
            files::checkwritable(path);
            app::progressline progress(stderr);
            datafile::exportorbit({.steps = line.picture.steps, .skip = line.skip, .view = view}, line.exportformat,
                                  path, progressandsignals(progress), app::endsignals::throwifcaught);
        }
        if (line.analyse) {
            app::progressline progress(stderr);
            const analysis::orbitanalysis figures = analysis::analyseorbit(
                {.steps = line.picture.steps, .skip = line.skip, .view = view}, progressandsignals(progress));
            report = line.json ? analysis::jsonreport(figures) : analysis::plainreport(figures);
        }
    } catch (...) {
        return failedwork(std::current_exception(), path.isEmpty() ? "interrupted" : "interrupted; no file written",
                          "for the analysis");
    }
    return report.empty() ? EXIT_SUCCESS : print(QString::fromStdString(report), closed);
}

// Ends the window's program where memory has run out: at once, since
// what would end it in order (destructors, Qt's own clean-up) may need
// memory too.
[[noreturn]] void windowoutofmemory()
{
    std::fputs("orbitplot: Run-time error: not enough memory to draw the window\n", stderr);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// The window's application, which ends the program with a message where
// memory runs out inside an event handler (painting a button, say): an
// exception may not pass through Qt's event loop, and would abort it.
class windowapplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::bad_alloc&) {
            windowoutofmemory();
        }
    }
};

// Opens the window, or with `explore` the explorer that it asks for, and
// runs its event loop until it ends.
int runwindow(int argc, char* argv[], const app::commandline* explore)
{
    app::notecrashesundermemorylimit();
    // Before any thread allocates: else each of them, as it first does,
    // reserves an arena of 64 MiB while there is room, or not, as the
    // threads happen to come, and what is left for the window varies.
    app::shareallocatorunderlimit();
    // Qt takes any scale factor, and a picture of minus 1,500 pixels, or
    // none, is all it can make of one that is not a size.
    if (const QString factor = qEnvironmentVariable("QT_SCALE_FACTOR"); !factor.isEmpty()) {
        bool number = false;
        const double value = factor.toDouble(&number);
        if (!number || !std::isfinite(value) || !(value > 0))
            return fail(QStringLiteral("QT_SCALE_FACTOR takes a number above 0, not '%1'").arg(factor),
                        EXIT_FAILURE);
    }
    // The window's toolkit needs threads of its own: one reads the
    // display, one talks to the session bus, and Qt's pool of threads does
    // the work of large drawing operations, waiting for it. A thread that
    // cannot be started would leave the toolkit waiting for ever.
    constexpr int toolkitthreads = 2;
    const int cores = QThread::idealThreadCount();
    // The explorer's pictures want a thread for each core besides.
    const int available = app::threadsavailable(cores + toolkitthreads + 1 + (explore ? cores : 0));
    if (available < toolkitthreads + 1)
        return fail(QStringLiteral("Run-time error: the window needs %1 threads besides its own, and only %2 can be "
                                   "started (a limit on the user's processes or on memory?)")
                        .arg(toolkitthreads + 1)
                        .arg(available),
                    EXIT_FAILURE);
    // Where threads are few, the explorer's pictures take those beyond one
    // for drawing and one to spare; with none, the window's own thread
    // makes them.
    const int spare = available - toolkitthreads;
    const int picturethreads = explore ? std::clamp(spare - 2, 0, cores) : 0;
    // The pool's threads are had now, while they can be, and kept: before
    // the toolkit starts threads of its own, which would take what is
    // left as they happen to come.
    if (app::keepdrawingthreads(std::clamp(spare - 1 - picturethreads, 1, cores)) == 0)
        return fail(QStringLiteral("Run-time error: no thread can be started for drawing the window (a limit on the "
                                   "user's processes or on memory?)"),
                    EXIT_FAILURE);
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    const bool fallback = fallbackplatformset();
    app::ToolkitArguments toolkit(argc, argv);
    windowapplication application(toolkit.count(), toolkit.values());
    // Tied to its menu entry and icon, so that a dock shows them for it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orbitplot.orbitplot"));
    QIcon bundled;
    for (const int size : {16, 24, 32, 48})
        bundled.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.orbitplot.orbitplot"), bundled));
    if (fallback) {
        QLoggingCategory::setFilterRules(QString());
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
            const QString display = qEnvironmentVariable("DISPLAY");
            // Under a memory limit, the connection to the display may be
            // what memory did not suffice for.
            QString cannot = QStringLiteral("cannot open the display '%1'%2")
                                 .arg(display, app::memoryislimited()
                                                   ? QStringLiteral(" (or not within the memory limit, ulimit -v)")
                                                   : QString());
            if (chosen.contains("offscreen") || chosen.contains("minimal"))
                cannot = QStringLiteral("no window can be shown on Qt's %1 platform (QT_QPA_PLATFORM)")
                             .arg(platform);
            else if (display.isEmpty() || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
                cannot = QStringLiteral("no display to open a window on");
            fail(cannot + QStringLiteral("; orbitplot --render FILE.png draws the orbit into a file instead"),
                 EXIT_FAILURE);
            // Short of memory, the toolkit's own end would complain of it
            // after this line, which says it all.
            if (app::memoryislimited()) {
                std::fflush(stderr);
                std::_Exit(EXIT_FAILURE);
            }
            return EXIT_FAILURE;
        }
    }
    // Qt's raster painting cannot draw into a window of a screen of few
    // colours (an 8-bit PseudoColor display): it would fail at the first
    // paint and look like memory running out.
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->depth() < 16)
        return fail(QStringLiteral("Run-time error: the screen has %1 bits a pixel, and the window needs a screen of 16 "
                                   "or more")
                        .arg(screen->depth()),
                    EXIT_FAILURE);
    // A warning to a stderr whose reader has gone must not end the window.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        // Ended from outside (Ctrl+C, kill, a closed terminal): promptly,
        // also in the middle of a run, as Stop would.
        app::endsignalnotifier outside;
        if (explore) {
            const render::renderrequest& start = explore->picture;
            window::explorerwindow explorer(start, start.fit || !explore->scalegiven, nullptr,
                                            std::max(1, picturethreads));
            QObject::connect(&outside, &app::endsignalnotifier::caught, &explorer,
                             [&explorer](int signalnumber) { explorer.endProgram(128 + signalnumber); });
            app::endsignals::catchall();
            explorer.showMaximized();
            warnifnofont();
            return application.exec();
        }
        window::Form1 form;
        QObject::connect(&outside, &app::endsignalnotifier::caught, &form,
                         [&form](int signalnumber) { form.endprogram(128 + signalnumber); });
        app::endsignals::catchall();
        form.showMaximized();
        warnifnofont();
        return application.exec();
    } catch (const orbitplot::Error& fault) {
        // Before any window: short of memory, a box could not be drawn
        // either, and one unseen would wait for ever.
        window::reportfatal(nullptr, QString::fromStdString(fault.what()),
                            app::memoryislimited() ? window::messagebox::cannotbeshown : window::messagebox::shown);
        return EXIT_FAILURE;
    }
}

// The window, and memory running out anywhere in it: while Qt starts, the
// window is made, or its fatal error is shown.
int openwindow(int argc, char* argv[], const app::commandline* explore = nullptr)
{
    try {
        return runwindow(argc, argv, explore);
    } catch (const std::bad_alloc&) {
        windowoutofmemory();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const closedatstart closed = openstandarddescriptors();
    qthandler = qInstallMessageHandler(quietmessages);
    QString recipefailure;
    const QStringList arguments = app::withrecipe(app::argumentsof(argc, argv), recipefailure);
    if (!recipefailure.isEmpty())
        return fail(recipefailure, usagefailure);
    const app::commandline line = app::commandline::parse(arguments);
    switch (line.what) {
    case app::commandline::action::refuse:
        return fail(line.text + QStringLiteral(" (orbitplot --help tells the options)"), usagefailure);
    case app::commandline::action::help:
    case app::commandline::action::version:
        return print(line.text, closed);
    case app::commandline::action::render:
        app::clearToolkitEnvironment();
        return renderfile(argc, argv, line, closed);
    case app::commandline::action::analyse:
        app::clearToolkitEnvironment();
        return numbers(line, closed);
    case app::commandline::action::explore:
        return openwindow(argc, argv, &line);
    case app::commandline::action::window:
        break;
    }
    return openwindow(argc, argv);
}
