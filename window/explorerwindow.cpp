/*
 * Ties the explorer's view, panels, menus and history to the worker that makes its frames. A
 * gesture or a menu choice notes the current state for undo and then asks the worker for a change;
 * the frame made comes back as a queued call to showMade(), which alone updates `m_shown`. A
 * change of map or step count goes through walk(), which also restarts the Lyapunov estimate. What
 * was asked for (`m_walkedMap`, `m_walkedSteps`) can thus run ahead of what is on the screen, and
 * kept() joins the two.
 */
#include "explorerwindow.h"
#include "explorermenus.h"
#include "lyapunovestimate.h"
#include "nearbydialog.h"
#include "parameterpanel.h"
#include "shellquote.h"
#include "viewpanel.h"

#include "render/navigation.h"

#include "imagefile/formats.h"
#include "imagefile/imagefile.h"

#include "files/failure.h"
#include "files/safewrite.h"
#include "orbit/mapparameters.h"

#include "datafile/exportorbit.h"
#include "errors/errors.h"
#include "orbit/runtimefault.h"
#include "render/plan.h"
#include "render/recipe.h"

#include "pictureview.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QProgressBar>
#include <QSettings>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QShortcut>
#include <QStatusBar>

namespace window {

namespace {

// Degrees an arrow key turns the view; with Shift, one.
constexpr double arrowTurn = 5;
// A press of + or - zooms by a quarter.
constexpr double keyZoom = 1.25;

// Returned by value although a QSettings cannot be copied: it is constructed directly in the
// caller.
QSettings settings()
{
    return QSettings(QStringLiteral("orbitplot"), QStringLiteral("orbitplot"));
}

picture::Size pictureSizeOf(QSize size)
{
    return {size.width(), size.height()};
}

QStringList qStrings(const std::vector<std::string>& words)
{
    QStringList list;
    for (const std::string& word : words)
        list << QString::fromStdString(word);
    return list;
}

} // namespace

// Builds the widgets and connects them first, and starts the worker and the estimate last, since
// their results land in those widgets.
ExplorerWindow::ExplorerWindow(const render::RenderRequest& startRequest, bool fitted, QWidget* parent, int threads,
                               RecipeReader readRecipe)
    : QMainWindow(parent), m_start(startRequest), m_startFitted(fitted), m_shown(startRequest), m_view(new ExplorerView(this)),
      m_status(new QLabel(this)), m_readRecipe(std::move(readRecipe)), m_walkedMap(startRequest.map),
      m_walkedSteps(startRequest.steps), m_parameters(new ParameterPanel(startRequest.map, this)),
      m_viewPanel(new ViewPanel(this)), m_progress(new QProgressBar(this)), m_lyapunovLabel(new QLabel(this)),
      m_nearby(new NearbyDialog(this, threads))
{
    setWindowTitle(QStringLiteral("orbitplot explorer"));
    setCentralWidget(m_view);
    statusBar()->addWidget(m_status, 1);
    statusBar()->addPermanentWidget(m_lyapunovLabel);
    statusBar()->addPermanentWidget(m_progress);
    // In thousandths: step counts are 64 bits wide, and the bar takes only an int.
    m_progress->setRange(0, 1000);
    m_progress->setMaximumWidth(240);
    m_progress->hide();
    statusBar()->setSizeGripEnabled(false);
    setStyleSheet(QStringLiteral("QMainWindow { background: black; } "
                                 "QStatusBar, QStatusBar QLabel { background: #202020; color: #d8d8d8; }"));
    resize(1280, 800);
    m_status->setText(QStringLiteral("Walking the orbit..."));

    connect(m_view, &ExplorerView::turnAsked, this, &ExplorerWindow::turn);
    connect(m_view, &ExplorerView::zoomAsked, this, &ExplorerWindow::zoomAbout);
    connect(m_view, &ExplorerView::panAsked, this,
            [this](QPoint by) {
                ask([by](const render::RenderRequest& now) { return render::panned(now, picture::Point(by.x(), by.y())); }, ExplorerHistory::panKind);
            });
    connect(m_view, &ExplorerView::fitAsked, this, [this] { fit(); });
    connect(m_view, &ExplorerView::resized, this, &ExplorerWindow::resized);
    // Connected before the worker is made, hence the check for null.
    connect(m_view, &ExplorerView::dragHeld, this, [this](bool held) {
        if (m_worker)
            m_worker->holdAwake(held);
    });

    addDockWidget(Qt::LeftDockWidgetArea, m_parameters);
    addDockWidget(Qt::RightDockWidgetArea, m_viewPanel);
    {
        const QSettings kept = settings();
        // Both panels stay hidden until a run has stored otherwise.
        m_parameters->setVisible(kept.value(QStringLiteral("explorer/parametersShown"), false).toBool());
        m_viewPanel->setVisible(kept.value(QStringLiteral("explorer/viewShown"), false).toBool());
    }
    connect(m_parameters, &ParameterPanel::mapChanged, this, [this](const orbit::MapParameters& map, int index) {
        // Noted before walk(), which overwrites the map that kept() reads. A slider's moves share
        // the kind of its index and so make one undo step; a negative index is a step of its own.
        m_history.note(kept(), index < 0 ? ExplorerHistory::otherKind : ExplorerHistory::parameterKind + index);
        walk(map, m_walkedSteps);
    });
    connect(m_viewPanel, &ViewPanel::changeAsked, this, [this](const ViewPanel::Change& change) {
        ask([change](const render::RenderRequest& now) { return change(now); });
    });
    connect(m_viewPanel, &ViewPanel::stepsAsked, this, [this](std::int64_t steps) {
        // The same order as above: the old step count must be noted before walk() replaces it.
        m_history.note(kept(), ExplorerHistory::otherKind);
        walk(m_walkedMap, steps);
    });
    connect(m_viewPanel, &ViewPanel::refused, m_status, &QLabel::setText);
    connect(m_nearby, &NearbyDialog::memberChosen, this, [this](const orbit::MapParameters& map) {
        m_history.note(kept(), ExplorerHistory::otherKind);
        walk(map, m_walkedSteps);
    });
    setAcceptDrops(true);

    ExplorerActions actions;
    actions.open = [this] { open(); };
    actions.save = [this] { save(); };
    actions.copyCommand = [this] { copyCommand(); };
    actions.exportData = [this] { exportData(); };
    actions.addKeyFrame = [this] { addKeyFrame(); };
    actions.savePath = [this] { savePath(); };
    actions.quit = [this] { close(); };
    actions.undo = [this] { undo(); };
    actions.redo = [this] { redo(); };
    actions.density = [this] {
        ask([](render::RenderRequest now) {
            now.density = !now.density;
            return now;
        });
    };
    actions.fit = [this] { fit(); };
    // Sent through the key handler, so that the menu entry and the R key run the same code.
    actions.reset = [this] {
        QKeyEvent r(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier);
        keyPressEvent(&r);
    };
    actions.change = [this](const ExplorerActions::Change& change) {
        ask([change](const render::RenderRequest& now) { return change(now); });
    };
    actions.searchNearby = [this] { m_nearby->searchAround(m_walkedMap); };
    actions.controls = [this] { showHelp(); };
    actions.about = [this] {
        QMessageBox::about(this, QStringLiteral("About orbitplot"),
                           QStringLiteral("%1\nThe orbit of a three-variable iterated map.").arg(QString::fromStdString(render::software())));
    };
    actions.parameters = m_parameters;
    actions.view = m_viewPanel;
    addExplorerMenus(*this, actions);
    // From the picture, Tab goes to the map's first parameter.
    setTabOrder(m_view, m_parameters->firstControl());

    render::RenderRequest first = startRequest;
    // The start request's own size gives way to the view's, in device pixels.
    first.size = pictureSizeOf(m_view->deviceSize());
    m_worker = std::make_unique<explore::FrameWorker>(
        first, fitted,
        [this](explore::FrameWorker::Made made) {
            // Raised before the call is queued, so that showMade() can tell whether a newer frame
            // is already behind the one it shows.
            m_framesOnTheWay.fetch_add(1, std::memory_order_relaxed);
            // Queued to this object, so it runs in the window's thread from the event loop, and Qt
            // drops it if the window is destroyed first.
            QMetaObject::invokeMethod(this, [this, made = std::move(made)] { showMade(made); }, Qt::QueuedConnection);
        },
        [this](explore::FrameWorker::Pass pass, std::int64_t done, std::int64_t steps) {
            // Shown once the last is: a walk tells more often than a
            // window need show it.
            if (m_walkShown.exchange(false))
                QMetaObject::invokeMethod(this, [this, pass, done, steps] { showWalked(pass, done, steps); },
                                          Qt::QueuedConnection);
        },
        threads);
    m_lyapunov = std::make_unique<LyapunovEstimate>([this](double exponent, std::int64_t steps, bool whole) {
        // At most one estimate waits to be shown at a time, and those that come meanwhile are
        // dropped. The final one is sent regardless, or the label could go on saying "so far".
        if (m_lyapunovShown.exchange(false) || whole)
            QMetaObject::invokeMethod(this, [=, this] { showLyapunov(exponent, steps, whole); }, Qt::QueuedConnection);
    });
    m_lyapunov->start(m_walkedMap, m_walkedSteps, render::Plan(startRequest).skipped);
    m_view->setFocus();
}

ExplorerWindow::~ExplorerWindow()
{
    // The worker and the estimate end first: they call into this window.
    m_worker.reset();
    m_lyapunov.reset();
    // Set before the join: the export looks at it in its progress callback and breaks off, where
    // the join would otherwise wait for the whole file.
    m_exportStopping = true;
    if (m_export.joinable())
        m_export.join();
}

void ExplorerWindow::endProgram(int exitCode)
{
    // Where this thread makes the pictures, one is perhaps being made
    // below this very call.
    m_worker->stop();
    QCoreApplication::exit(exitCode);
}

void ExplorerWindow::closeEvent(QCloseEvent* event)
{
    // A closed window need not be destroyed yet, so the work in the background is ended here and
    // not left to the destructor.
    m_worker->stop();
    m_lyapunov->stop();
    m_nearby->callOff();
    QSettings kept = settings();
    // isHidden() tells whether the panel itself was closed; isVisible() would also be false
    // whenever its window is not on the screen.
    kept.setValue(QStringLiteral("explorer/parametersShown"), !m_parameters->isHidden());
    kept.setValue(QStringLiteral("explorer/viewShown"), !m_viewPanel->isHidden());
    QMainWindow::closeEvent(event);
}

QString ExplorerWindow::controls()
{
    return QStringLiteral(
        "Drag: turn (across: theta, up and down: phi; with Shift, up and down: rho)\n"
        "Wheel: zoom about the pointer\n"
        "Right or middle drag: pan\n"
        "Double-click or F: fit the orbit to the window\n"
        "Arrows: turn by 5 degrees (with Shift: 1)\n"
        "+ and -: zoom\n"
        "D: density shading on or off\n"
        "A: the red-cyan anaglyph on or off, two views 4 degrees apart (--stereo anaglyph)\n"
        "K: the view as the camera path's next key frame (Ctrl+K saves the path for --path)\n"
        "R: back to the starting view and map\n"
        "F2: the parameter panel: a slider and an exact field for each of the map's parameters\n"
        "F3: the view panel: the view's exact angles, zoom, pan and steps, and the picture's options\n"
        "Ctrl+Z and Ctrl+Shift+Z: undo and redo a change of the view or of the map\n"
        "Ctrl+F: search nearby: chaotic members near the map, a thumbnail each; click one to explore it\n"
        "Ctrl+O, or a picture dropped on the window: open a picture's recipe\n"
        "Ctrl+S: save the picture (its format by the name's suffix)\n"
        "Ctrl+E: export the orbit's points, of the view and steps shown (csv, npy or bin by the suffix, ply or "
        "vtk for a point cloud)\n"
        "Ctrl+Shift+C: copy the orbitplot --render command of this picture\n"
        "F1 or ?: these controls\n"
        "Ctrl+Q: quit");
}

// Describes the frame on the screen, not a change still being drawn.
QString ExplorerWindow::command() const
{
    // As a shell reads it: a colour's # would start a comment.
    return shellCommand(QStringList{QStringLiteral("orbitplot"), QStringLiteral("--render"),
                                    QStringLiteral("orbit.png")} +
                        qStrings(render::optionsOf(m_shown)));
}

// Every change made this way is noted first, since the history needs the state being left. The
// change is a function of the request the worker hands it, not of `m_shown`, which lags behind
// while frames are being made; quick moves of the mouse thus add up. It also ends the refitting on
// resize.
void ExplorerWindow::ask(explore::FrameWorker::Change change, int kind)
{
    m_history.note(kept(), kind);
    m_untouched = false;
    m_worker->ask(std::move(change));
}

// Unlike ask(), leaves `m_untouched` set, so that an explorer started fitted goes on refitting
// when the window is resized.
void ExplorerWindow::fit()
{
    m_history.note(kept(), ExplorerHistory::otherKind);
    m_worker->askFit();
    m_untouched = true;
}

void ExplorerWindow::turn(double theta, double phi, double rho)
{
    ask([=](const render::RenderRequest& now) { return render::turned(now, theta, phi, rho); }, ExplorerHistory::turnKind);
}

// `at` is in device pixels, the point that the zoom is about.
void ExplorerWindow::zoomAbout(double factor, QPointF at)
{
    ask([=](const render::RenderRequest& now) { return render::zoomed(now, factor, {at.x(), at.y()}); }, ExplorerHistory::zoomKind);
}

void ExplorerWindow::resized()
{
    const picture::Size size = pictureSizeOf(m_view->deviceSize());
    // Sent to the worker directly and not through ask(): a resize is no step to undo and does not
    // count as the user moving the view.
    m_worker->ask([=](render::RenderRequest now) {
        now.size = size;
        return now;
    });
    // Until the user moves it, the orbit fills the window at every size
    // (the window manager may size it more than once as it is shown).
    if (m_untouched && m_startFitted)
        m_worker->askFit();
}

void ExplorerWindow::keyPressEvent(QKeyEvent* event)
{
    const double degrees = event->modifiers() & Qt::ShiftModifier ? 1 : arrowTurn;
    // The middle in device pixels, the same units as the wheel's position.
    const QPointF middle(m_view->deviceSize().width() / 2.0, m_view->deviceSize().height() / 2.0);
    switch (event->key()) {
    case Qt::Key_Left:
        return turn(-degrees, 0, 0);
    case Qt::Key_Right:
        return turn(degrees, 0, 0);
    case Qt::Key_Up:
        return turn(0, -degrees, 0);
    case Qt::Key_Down:
        return turn(0, degrees, 0);
    case Qt::Key_Plus:
    // On many keyboards + is Shift and =, so the key is taken without Shift too.
    case Qt::Key_Equal:
        return zoomAbout(keyZoom, middle);
    case Qt::Key_Minus:
        return zoomAbout(1 / keyZoom, middle);
    case Qt::Key_F:
        return fit();
    case Qt::Key_D:
        return ask([](render::RenderRequest now) {
            now.density = !now.density;
            return now;
        });
    case Qt::Key_R: {
        // One step back undoes it all.
        m_history.note(kept(), ExplorerHistory::otherKind);
        const render::RenderRequest back = m_start;
        // The orbit is walked again only if the map or the step count differs; going back to a
        // mere view needs just the change below.
        if (m_walkedMap != m_start.map || m_walkedSteps != m_start.steps)
            walk(m_start.map, m_start.steps);
        const picture::Size size = pictureSizeOf(m_view->deviceSize());
        // The request passed in is ignored: everything returns to the start but the size, which
        // stays the window's.
        m_worker->ask([back, size](const render::RenderRequest&) {
            render::RenderRequest now = back;
            now.size = size;
            return now;
        });
        // Back to the starting rule for resizing: refit only if the explorer was started fitted.
        m_untouched = false;
        if (m_startFitted) {
            m_worker->askFit();
            m_untouched = true;
        }
        return;
    }
    case Qt::Key_K:
        // Ctrl+K belongs to saving the path, so it must not add a key frame here.
        if (event->modifiers() & Qt::ControlModifier)
            return QMainWindow::keyPressEvent(event);
        return addKeyFrame();
    case Qt::Key_Question:
        return showHelp();
    default:
        QMainWindow::keyPressEvent(event);
    }
}

// Runs in the window's thread for each result the worker sends, good or failed.
void ExplorerWindow::showMade(const explore::FrameWorker::Made& made)
{
    // fetch_sub returns the value before the subtraction, so 1 means that no other frame is
    // waiting: with three queued, the calls see 3, 2 and 1. It comes before the check for failure
    // because a failed frame was counted too.
    const bool latest = m_framesOnTheWay.fetch_sub(1, std::memory_order_relaxed) == 1;
    if (!made.failure.isEmpty()) {
        m_status->setText(made.failure);
        return;
    }
    // Replaced only on success, so that the request always matches the picture in the view; saving
    // and the copied command rely on this.
    m_shown = made.request;
    m_frameSecondsShown = made.seconds;
    ++m_frames;
    m_view->show(pictureHeld(made.picture));
    // On the screen at once, ahead of the panel and the status line that
    // tell of it; a frame with a newer one behind it waits for the event
    // loop's paint, which shows only the newest.
    if (latest)
        m_view->repaint();
    // The steps asked for, not a first part's.
    render::RenderRequest panel = made.request;
    panel.steps = m_walkedSteps;
    m_viewPanel->setShown(panel);
    // A frame of fewer steps than asked for is a first part, and the bar stays until the whole is
    // shown.
    if (made.request.steps >= m_walkedSteps)
        m_progress->hide();
    showStatus();
    emit frameShown();
}

void ExplorerWindow::showWalked(explore::FrameWorker::Pass pass, std::int64_t done, std::int64_t steps)
{
    // Lets the worker's callback queue its next report; until then it drops them.
    m_walkShown = true;
    // Without a step count there is no fraction to show. 3 million of 12 million steps set the bar
    // to 250.
    if (steps > 0) {
        m_progress->setValue(int(double(done) / double(steps) * 1000));
        m_progress->show();
    }
    const QLocale locale;
    // An orbit too long to keep is fitted by a walk of its own before the
    // walk that draws it: the status line says which is under way.
    const QString what = pass == explore::FrameWorker::Pass::Bounds
                             ? QStringLiteral("Finding the orbit's bounds to fit it, before drawing it: %1 of %2 steps")
                             : QStringLiteral("Drawing the orbit: %1 of %2 steps");
    m_status->setText(what.arg(locale.toString(qlonglong(done)), locale.toString(qlonglong(steps))));
}

void ExplorerWindow::showStatus()
{
    const QLocale locale;
    // The rate counts the steps drawn, not those skipped at the start: 20 million in half a second
    // show as 40 million a second. A frame with no time measured shows 0.
    const std::int64_t drawn = render::Plan(m_shown).drawn;
    m_status->setText(QStringLiteral("theta %1  phi %2  rho %3   zoom %4   %5 steps   %6 million steps a second   "
                                   "F1: controls")
                        .arg(m_shown.theta, 0, 'g', 6)
                        .arg(m_shown.phi, 0, 'g', 6)
                        .arg(m_shown.rho, 0, 'g', 6)
                        .arg(m_shown.scale, 0, 'g', 4)
                        .arg(locale.toString(qlonglong(drawn)))
                        .arg(m_frameSecondsShown > 0 ? double(drawn) / m_frameSecondsShown / 1e6 : 0.0, 0, 'f', 0));
}

void ExplorerWindow::save()
{
    QSettings kept = settings();
    const QString folder = kept.value(QStringLiteral("explorer/folder")).toString();
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save the picture"),
        folder.isEmpty() ? QStringLiteral("orbit.png") : QDir(folder).filePath(QStringLiteral("orbit.png")));
    if (path.isEmpty())
        return;
    // Remembered as soon as a name is chosen, even if the saving then fails. The other file
    // dialogs start from the same folder.
    kept.setValue(QStringLiteral("explorer/folder"), QFileInfo(path).absolutePath());
    QStringList warnings;
    // Warnings are gathered during the write and shown only after it succeeds. They come as bytes
    // in the encoding of file names, hence decodeName.
    const QString why = saveTo(path, [&](const std::string& warning) {
        warnings.append(QFile::decodeName(QByteArray::fromStdString(warning)));
    });
    if (!why.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("orbitplot"), why);
        return;
    }
    m_status->setText(QStringLiteral("Saved %1").arg(path));
    // Saved, but without what the old file had that the new one lacks.
    if (!warnings.isEmpty())
        QMessageBox::warning(this, QStringLiteral("orbitplot"), warnings.join(QLatin1Char('\n')));
}

// Returns an empty string on success, else why not. What the format cannot hold is refused before
// the file is touched, so nothing is lost in silence. The picture written is the frame on view,
// along with the request it was made from.
QString ExplorerWindow::saveTo(const QString& path, const files::WarningSink& warn) const
{
    const QImage& picture = m_view->frame();
    if (picture.isNull())
        return QStringLiteral("there is no picture yet");
    // The format comes from the name alone; an empty result means that the suffix is not known.
    const QByteArray format =
        QByteArray::fromStdString(imagefile::formatForPath(QFile::encodeName(path).toStdString()));
    if (format.isEmpty())
        return QStringLiteral("cannot tell an image format by the name '%1'; name the file with one of the "
                              "suffixes %2")
            .arg(path, QString::fromStdString(imagefile::writableFormatList()));
    // Only PNG gets a picture with an alpha channel or with more than 32 bits a pixel; the other
    // formats are refused it.
    if (format != "png" && (picture.hasAlphaChannel() || picture.depth() > 32))
        return QStringLiteral("this picture's transparency or 16 bits a channel need PNG, not %1")
            .arg(QString::fromLatin1(format));
    if ((format == "ico" || format == "cur") && (picture.width() > 256 || picture.height() > 256))
        return QStringLiteral("%1 holds pictures of at most 256 x 256 pixels, and this one is %2 x %3")
            .arg(QString::fromLatin1(format.toUpper()))
            .arg(picture.width())
            .arg(picture.height());
    // How it was made, as --render puts it in the picture.
    QImage kept = picture;
    // Set on a copy, so the frame in the view carries no texts.
    kept.setText(QStringLiteral("Software"), QString::fromStdString(render::software()));
    kept.setText(QString::fromLatin1(render::recipeKey), QString::fromStdString(render::recipeOf(m_shown)));
    try {
        // As a render does: which also clears the folder of what killed
        // writers left there.
        files::checkWritable(QFile::encodeName(path).toStdString());
        imagefile::writeImage(pictureOf(kept), QFile::encodeName(path).toStdString(), format.toStdString(), {},
                              warn);
    } catch (const files::WriteError& why) {
        return QString::fromUtf8(why.what());
    }
    return {};
}

// The state that undo should return to: the view last shown, but with the map and steps last asked
// for. `m_shown` may still be a first part with fewer steps, or a frame of the map before, and
// noting it as it stands would shorten the orbit on undo.
render::RenderRequest ExplorerWindow::kept() const
{
    render::RenderRequest now = m_shown;
    now.map = m_walkedMap;
    now.steps = m_walkedSteps;
    return now;
}

// Starts a new orbit, for the worker and the Lyapunov estimate alike. Callers note the history
// first, because kept() reads the two members replaced here.
void ExplorerWindow::walk(const orbit::MapParameters& map, std::int64_t steps)
{
    m_walkedMap = map;
    m_walkedSteps = steps;
    // Set only when the panel holds another map, as after an undo or an opened recipe.
    if (m_parameters->map() != map)
        m_parameters->setMap(map);
    // The skipped steps follow from the start request's settings with this map and step count put
    // in. The worker and the estimate get the same number, so both leave out the same beginning of
    // the orbit.
    render::RenderRequest walked = m_start;
    walked.map = map;
    walked.steps = steps;
    const std::int64_t skip = render::Plan(walked).skipped;
    m_worker->askWalk(map, steps, skip);
    m_lyapunovLabel->setText(QStringLiteral("Lyapunov exponent: estimating"));
    m_lyapunov->start(map, steps, skip);
}

// Returns to a whole earlier request, for undo, redo and recipes. It notes nothing itself: a note
// would clear the redo list that undo() has just added to. `ownSize` keeps the request's size in
// place of the window's.
void ExplorerWindow::goTo(const render::RenderRequest& back, bool ownSize)
{
    if (back.map != m_walkedMap || back.steps != m_walkedSteps)
        walk(back.map, back.steps);
    const picture::Size size = ownSize ? back.size : pictureSizeOf(m_view->deviceSize());
    // The restored view must survive a resize of the window, which would otherwise refit it.
    m_untouched = false;
    m_worker->ask([back, size](const render::RenderRequest& now) {
        render::RenderRequest there = back;
        there.size = size;
        // Steps, skip and map are left as the worker has them, since walk() is what changes those;
        // only the view and the picture's options come from `back`.
        there.steps = now.steps;
        there.skip = now.skip;
        there.map = now.map;
        // Fitting is asked for separately below, once the rest of the request is in place.
        there.fit = false;
        return there;
    });
    if (back.fit)
        m_worker->askFit();
}

void ExplorerWindow::undo()
{
    // kept() goes onto the redo list, so that redo can return to the state left here. With nothing
    // to undo, nothing happens.
    if (const std::optional<render::RenderRequest> back = m_history.undo(kept()))
        goTo(*back);
}

void ExplorerWindow::redo()
{
    if (const std::optional<render::RenderRequest> back = m_history.redo(kept()))
        goTo(*back);
}

void ExplorerWindow::showLyapunov(double exponent, std::int64_t steps, bool whole)
{
    // Opens the way for the next estimate, as `m_walkShown` does for the walk's reports.
    m_lyapunovShown = true;
    const QLocale locale;
    // A positive exponent means that nearby orbits drift apart exponentially, which is what the
    // word "chaotic" stands for; at zero or below the number is shown alone.
    m_lyapunovLabel->setText(QStringLiteral("Largest Lyapunov exponent %1 a step%2 (%3 steps%4)")
                               .arg(exponent, 0, 'g', 4)
                               .arg(exponent > 0 ? QStringLiteral(": chaotic") : QString())
                               .arg(locale.toString(qlonglong(steps)))
                               .arg(whole ? QString() : QStringLiteral(" so far")));
}

// Returns an empty string on success, else why the recipe could not be opened.
QString ExplorerWindow::openRecipe(const QString& path)
{
    if (!m_readRecipe)
        return QStringLiteral("this explorer opens no recipes");
    const orbitplot::Checked<QString, render::RenderRequest> read = m_readRecipe(path);
    if (!read)
        return read.why();
    // Noted only once the recipe has been read, so a failed attempt leaves no undo step behind.
    m_history.note(kept(), ExplorerHistory::otherKind);
    // Its own picture, pixel for pixel, until the window is sized anew.
    goTo(*read, true);
    m_status->setText(QStringLiteral("Opened %1").arg(path));
    return {};
}

// Writes the points on a thread of its own, one export at a time. `done`, if given, is called in
// the window's thread with an empty string or the reason for failure: at once when the export is
// refused, later when it has run. An export broken off by the window's end calls nothing.
void ExplorerWindow::exportTo(const QString& path, std::function<void(const QString& why)> done)
{
    // Holds `done` by value, as it is used long after this method has returned.
    const auto tell = [this, done](const QString& why) {
        m_progress->hide();
        m_status->setText(why.isEmpty() ? QStringLiteral("Exported the orbit's points") : why);
        if (done)
            done(why);
    };
    const QString suffix = QFileInfo(path).suffix();
    const std::optional<datafile::DataFormat> format = datafile::dataFormatNamed(suffix.toStdString());
    if (!format)
        return tell(QStringLiteral("cannot tell a data format by the name '%1'; name the file with one of the "
                                   "suffixes %2")
                        .arg(path, QString::fromLatin1(datafile::dataFormatNames.data(),
                                                       qsizetype(datafile::dataFormatNames.size()))));
    // A finished thread stays joinable until it is joined, and assigning over a joinable
    // std::thread ends the program. So an earlier export is joined first, but only once it is
    // done, or the window would freeze until it was.
    if (m_export.joinable()) {
        if (!m_exportDone)
            return tell(QStringLiteral("an export is still being written"));
        m_export.join();
    }
    // The steps asked for, even if the screen still shows a first part of them.
    const render::RenderRequest shown = kept();
    const datafile::ExportRequest request{.steps = shown.steps,
                                          .skip = render::Plan(shown).skipped,
                                          .view = render::viewOf(shown),
                                          .map = shown.map};
    const std::string file = QFile::encodeName(path).toStdString();
    // Cleared before the thread starts, so that it cannot overwrite a true set by a very short
    // export.
    m_exportDone = false;
    // The request, format and name are copied, since the thread outlives this call.
    m_export = std::thread([this, request, format, file, tell] {
        QString why;
        try {
            files::checkWritable(file);
            datafile::exportOrbit(request, *format, file, [this](std::int64_t written, std::int64_t steps) {
                // The callback can stop exportOrbit() only by throwing; the handler below then
                // leaves without a word, as the window is being destroyed.
                if (m_exportStopping)
                    throw orbitplot::Interrupted(0);
                // One progress report at a time waits in the event loop; the flag is set again
                // when it is shown.
                if (m_exportShown.exchange(false))
                    QMetaObject::invokeMethod(this, [this, written, steps] {
                        m_exportShown = true;
                        m_progress->setValue(int(double(written) / double(steps) * 1000));
                        m_progress->show();
                    }, Qt::QueuedConnection);
            });
        } catch (const orbitplot::Interrupted&) {
            return;
        } catch (const std::exception& fault) {
            why = QString::fromUtf8(fault.what());
        }
        // Set before the result is queued, so that a `done` which starts the next export is not
        // told that this one is still being written.
        m_exportDone = true;
        QMetaObject::invokeMethod(this, [tell, why] { tell(why); }, Qt::QueuedConnection);
    });
}

namespace {

// The text of a path file that --path reads back as `views`, one key frame
// each, `spacing` frames apart from frame 1: each view's angles, pan, zoom
// (its scale over `start`'s) and map, every value exactly.
std::string pathText(const std::vector<render::RenderRequest>& views, const render::RenderRequest& start,
                     int spacing)
{
    // A comment line for whoever reads the file. It names the start's scale because the zooms
    // below are relative to it.
    std::string text = "# frame, view angles, pan, zoom (times --scale " + orbit::exactText(start.scale) +
                       ") and map of each key frame\n";
    for (std::size_t k = 0; k < views.size(); ++k) {
        const render::RenderRequest& view = views[k];
        // With a spacing of 30 the views fall on frames 1, 31 and 61. A view at scale 3 after a
        // start at scale 2 is written as zoom 1.5.
        text += std::to_string(1 + std::int64_t(k) * spacing) + " theta=" + orbit::exactText(view.theta) +
                " phi=" + orbit::exactText(view.phi) + " rho=" + orbit::exactText(view.rho) +
                " pan=" + std::to_string(view.pan.x()) + ',' + std::to_string(view.pan.y()) +
                " zoom=" + orbit::exactText(view.scale / start.scale);
        // Names and values are matched by their index, so the two must keep the same order.
        for (std::size_t i = 0; i < orbit::parameterNames.size(); ++i)
            text += ' ' + std::string(orbit::parameterNames[i]) + '=' +
                    orbit::exactText(orbit::parameterAt(view.map, i));
        text += '\n';
    }
    return text;
}

} // namespace

void ExplorerWindow::addKeyFrame()
{
    // Takes the view on the screen, not one still being made. The history is not involved, so undo
    // does not remove a key frame.
    m_keyFrames.push_back(m_shown);
    // Counted after the frame is added, so the first is at frame 1, in step with the numbers
    // pathText() writes.
    m_status->setText(QStringLiteral("Key frame %1 of the camera path, at frame %2")
                          .arg(m_keyFrames.size())
                          .arg(1 + (int(m_keyFrames.size()) - 1) * keyFrameSpacing));
}

// Returns an empty string on success, else the reason. Without key frames no file is written.
QString ExplorerWindow::savePathTo(const QString& path) const
{
    if (m_keyFrames.empty())
        return QStringLiteral("there is no key frame yet; K adds the view shown");
    try {
        files::writeBytes(pathText(m_keyFrames, m_start, keyFrameSpacing), QFile::encodeName(path).toStdString(), {});
    } catch (const files::WriteError& why) {
        return QString::fromUtf8(why.what());
    }
    return {};
}

void ExplorerWindow::savePath()
{
    QSettings kept = settings();
    const QString folder = kept.value(QStringLiteral("explorer/folder")).toString();
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save the camera path"),
        folder.isEmpty() ? QStringLiteral("orbit.path") : QDir(folder).filePath(QStringLiteral("orbit.path")));
    if (path.isEmpty())
        return;
    kept.setValue(QStringLiteral("explorer/folder"), QFileInfo(path).absolutePath());
    // The status line changes only on success; a failure is told in a dialog.
    if (const QString why = savePathTo(path); !why.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("orbitplot"), why);
        return;
    }
    m_status->setText(QStringLiteral("Saved %1").arg(path));
}

void ExplorerWindow::exportData()
{
    QSettings kept = settings();
    const QString folder = kept.value(QStringLiteral("explorer/folder")).toString();
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Export the orbit's points"),
        folder.isEmpty() ? QStringLiteral("orbit.csv") : QDir(folder).filePath(QStringLiteral("orbit.csv")),
        QStringLiteral("Data (*.csv *.npy *.bin)"));
    if (path.isEmpty())
        return;
    kept.setValue(QStringLiteral("explorer/folder"), QFileInfo(path).absolutePath());
    // This may be called well after exportData() has returned, so it captures the window and none
    // of the locals. Success needs no dialog, as exportTo() puts it in the status line.
    exportTo(path, [this](const QString& why) {
        if (!why.isEmpty())
            QMessageBox::warning(this, QStringLiteral("orbitplot"), why);
    });
}

void ExplorerWindow::open()
{
    QSettings kept = settings();
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open a picture's recipe"),
                                                      kept.value(QStringLiteral("explorer/folder")).toString(),
                                                      QStringLiteral("PNG pictures (*.png);;All files (*)"));
    // An empty path means that the dialog was cancelled.
    if (path.isEmpty())
        return;
    kept.setValue(QStringLiteral("explorer/folder"), QFileInfo(path).absolutePath());
    if (const QString why = openRecipe(path); !why.isEmpty())
        QMessageBox::warning(this, QStringLiteral("orbitplot"), why);
}

void ExplorerWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Only a drag whose first item is a local file is accepted. dropEvent() counts on this when it
    // takes the first item unchecked.
    if (event->mimeData()->hasUrls() && event->mimeData()->urls().first().isLocalFile())
        event->acceptProposedAction();
}

void ExplorerWindow::dropEvent(QDropEvent* event)
{
    // Of several files dropped together, the first is opened and the rest are ignored.
    const QString path = event->mimeData()->urls().first().toLocalFile();
    event->acceptProposedAction();
    if (const QString why = openRecipe(path); !why.isEmpty())
        QMessageBox::warning(this, QStringLiteral("orbitplot"), why);
}

void ExplorerWindow::copyCommand()
{
    QGuiApplication::clipboard()->setText(command());
    m_status->setText(QStringLiteral("Copied: %1").arg(command()));
}

void ExplorerWindow::showHelp()
{
    // Returns only when the box is closed; its own event loop goes on delivering finished frames
    // meanwhile.
    QMessageBox::information(this, QStringLiteral("orbitplot explorer"), controls());
}

} // namespace window
