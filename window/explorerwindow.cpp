#include "explorerwindow.h"
#include "shellquote.h"

#include "render/navigation.h"

#include "imagefile/formats.h"
#include "imagefile/imagefile.h"

#include "files/failure.h"
#include "files/safewrite.h"

#include "render/plan.h"
#include "render/recipe.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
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

} // namespace

ExplorerWindow::ExplorerWindow(const render::RenderRequest& startRequest, bool fitted, QWidget* parent, int threads)
    : QMainWindow(parent), m_start(startRequest), m_startFitted(fitted), m_shown(startRequest), m_view(new ExplorerView(this)),
      m_status(new QLabel(this))
{
    setWindowTitle(QStringLiteral("orbitplot explorer"));
    setCentralWidget(m_view);
    statusBar()->addWidget(m_status, 1);
    statusBar()->setSizeGripEnabled(false);
    setStyleSheet(QStringLiteral("QMainWindow { background: black; } "
                                 "QStatusBar, QStatusBar QLabel { background: #202020; color: #d8d8d8; }"));
    resize(1280, 800);
    m_status->setText(QStringLiteral("Walking the orbit..."));

    connect(m_view, &ExplorerView::turnAsked, this, &ExplorerWindow::turn);
    connect(m_view, &ExplorerView::zoomAsked, this, &ExplorerWindow::zoomAbout);
    connect(m_view, &ExplorerView::panAsked, this,
            [this](QPoint by) { ask([by](const render::RenderRequest& now) { return render::panned(now, by); }); });
    connect(m_view, &ExplorerView::fitAsked, this, [this] { fit(); });
    connect(m_view, &ExplorerView::resized, this, &ExplorerWindow::resized);

    const auto shortcut = [this](const QKeySequence& keys, auto&& what) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, what);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] { copyCommand(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
    shortcut(QKeySequence(Qt::Key_F1), [this] { showHelp(); });

    render::RenderRequest first = startRequest;
    first.size = m_view->deviceSize();
    m_worker = std::make_unique<explore::FrameWorker>(
        first, fitted,
        [this](explore::FrameWorker::Made made) {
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
    m_view->setFocus();
}

ExplorerWindow::~ExplorerWindow()
{
    // The worker ends first: it calls into this window.
    m_worker.reset();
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
    m_worker->stop();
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
        "R: back to the starting view\n"
        "Ctrl+S: save the picture (its format by the name's suffix)\n"
        "Ctrl+Shift+C: copy the orbitplot --render command of this picture\n"
        "F1 or ?: these controls\n"
        "Ctrl+Q: quit");
}

QString ExplorerWindow::command() const
{
    // As a shell reads it: a colour's # would start a comment.
    return shellCommand(QStringList{QStringLiteral("orbitplot"), QStringLiteral("--render"),
                                    QStringLiteral("orbit.png")} +
                        render::optionsOf(m_shown));
}

void ExplorerWindow::ask(explore::FrameWorker::Change change)
{
    m_untouched = false;
    m_worker->ask(std::move(change));
}

void ExplorerWindow::fit()
{
    m_worker->askFit();
    m_untouched = true;
}

void ExplorerWindow::turn(double theta, double phi, double rho)
{
    ask([=](const render::RenderRequest& now) { return render::turned(now, theta, phi, rho); });
}

void ExplorerWindow::zoomAbout(double factor, QPointF at)
{
    ask([=](const render::RenderRequest& now) { return render::zoomed(now, factor, at); });
}

void ExplorerWindow::resized()
{
    const QSize size = m_view->deviceSize();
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
        const render::RenderRequest back = m_start;
        const QSize size = m_view->deviceSize();
        ask([back, size](const render::RenderRequest&) {
            render::RenderRequest now = back;
            now.size = size;
            return now;
        });
        if (m_startFitted)
            fit();
        return;
    }
    case Qt::Key_Question:
        return showHelp();
    default:
        QMainWindow::keyPressEvent(event);
    }
}

void ExplorerWindow::showMade(const explore::FrameWorker::Made& made)
{
    if (!made.failure.isEmpty()) {
        m_status->setText(made.failure);
        return;
    }
    m_shown = made.request;
    m_frameSecondsShown = made.seconds;
    ++m_frames;
    m_view->show(made.picture);
    showStatus();
    emit frameShown();
}

void ExplorerWindow::showWalked(explore::FrameWorker::Pass pass, std::int64_t done, std::int64_t steps)
{
    m_walkShown = true;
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
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save the picture"),
                                                      QStringLiteral("orbit.png"));
    if (path.isEmpty())
        return;
    QStringList warnings;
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

QString ExplorerWindow::saveTo(const QString& path, const files::WarningSink& warn) const
{
    const QImage& picture = m_view->frame();
    if (picture.isNull())
        return QStringLiteral("there is no picture yet");
    const QByteArray format = imagefile::formatForPath(path);
    if (format.isEmpty())
        return QStringLiteral("cannot tell an image format by the name '%1'; name the file with one of the "
                              "suffixes %2")
            .arg(path, imagefile::writableFormats().join(QStringLiteral(", ")));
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
    kept.setText(QStringLiteral("Software"), render::software());
    kept.setText(QString::fromLatin1(render::recipeKey), render::recipeOf(m_shown));
    try {
        // As a render does: which also clears the folder of what killed
        // writers left there.
        files::checkWritable(QFile::encodeName(path));
        imagefile::writeImage(kept, QFile::encodeName(path), format, {}, warn);
    } catch (const files::WriteError& why) {
        return QString::fromUtf8(why.what());
    }
    return {};
}

void ExplorerWindow::copyCommand()
{
    QGuiApplication::clipboard()->setText(command());
    m_status->setText(QStringLiteral("Copied: %1").arg(command()));
}

void ExplorerWindow::showHelp()
{
    QMessageBox::information(this, QStringLiteral("orbitplot explorer"), controls());
}

} // namespace window
