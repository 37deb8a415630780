#pragma once

#include "explorerhistory.h"
#include "explorerview.h"

#include "explore/frameworker.h"

#include "errors/checked.h"
#include "files/warningsink.h"
#include "render/request.h"

#include <QMainWindow>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QLabel;
class QProgressBar;

namespace window {

class LyapunovEstimate;
class NearbyDialog;
class ParameterPanel;
class ViewPanel;

// The explorer: the orbit, turned, zoomed and panned with the mouse and
// the keys, every frame the exact picture that the copied --render command
// makes. Its pictures are made on other threads (explore::FrameWorker);
// this thread only asks for them and shows them.
class ExplorerWindow : public QMainWindow {
    Q_OBJECT

public:
    // The picture that a recipe PNG at a path makes, or why there is none.
    using RecipeReader = std::function<orbitplot::Checked<QString, render::RenderRequest>(const QString& path)>;

    // Starts from `start`, fitted to the window unless it gives a scale;
    // its pictures made on up to `threads` threads (0: one for each core).
    // Recipes are opened with `readRecipe`, where given.
    ExplorerWindow(const render::RenderRequest& start, bool fitted, QWidget* parent = nullptr, int threads = 0,
                   RecipeReader readRecipe = {});
    ~ExplorerWindow() override;

    // The view of the picture shown, and the command that renders it, as a
    // shell takes it.
    const render::RenderRequest& shownRequest() const { return m_shown; }
    QString command() const;
    const QImage& frame() const { return m_view->frame(); }
    // Writes the picture shown to `path`, as its command would: empty, or
    // why it could not. What the new file could not keep of the old one is
    // told to `warn`.
    QString saveTo(const QString& path, const files::WarningSink& warn = {}) const;
    // Frames shown so far.
    int framesShown() const { return m_frames; }
    // The seconds the worker took to make the frame shown.
    double frameSeconds() const { return m_frameSecondsShown; }

    // The picture being made is called off, then the event loop ends with
    // `status`.
    void endProgram(int status);

    // Writes the points of the orbit shown, in the view shown, to `path`
    // as --export would, its format by the name's suffix, on a thread of
    // its own; `done` is told on this thread, with empty or why not.
    void exportTo(const QString& path, std::function<void(const QString& why)> done = {});

    // The views kept as key frames (key K), and the camera path of them
    // written to `path` through the safe writer, as --path reads it: empty,
    // or why not.
    const std::vector<render::RenderRequest>& keyFrames() const { return m_keyFrames; }
    void addKeyFrame();
    QString savePathTo(const QString& path) const;
    // Frames of an animation between one key frame and the next.
    static constexpr int keyFrameSpacing = 30;

    // Opens the recipe PNG at `path`: its view, map and options shown.
    // Empty, or why not.
    QString openRecipe(const QString& path);

    // The controls, as the help shows them.
    static QString controls();

signals:
    void frameShown();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showMade(const explore::FrameWorker::Made& made);
    void showWalked(explore::FrameWorker::Pass pass, std::int64_t done, std::int64_t steps);
    void ask(explore::FrameWorker::Change change, int kind = ExplorerHistory::otherKind);
    // Walks the orbit of `map`, `steps` long, in place of the one shown.
    void walk(const orbit::MapParameters& map, std::int64_t steps);
    // What the history keeps of the picture shown: its map and steps those
    // last asked for, not a first part's.
    render::RenderRequest kept() const;
    // Shows `back`: at the window's size, or at its own where `ownSize`.
    void goTo(const render::RenderRequest& back, bool ownSize = false);
    void undo();
    void redo();
    void open();
    void exportData();
    void showLyapunov(double exponent, std::int64_t steps, bool whole);
    void fit();
    void turn(double theta, double phi, double rho);
    void zoomAbout(double factor, QPointF at);
    void resized();
    void save();
    void savePath();
    void copyCommand();
    void showHelp();
    void showStatus();

    render::RenderRequest m_start;
    bool m_startFitted;
    render::RenderRequest m_shown; // the view of the frame on show
    double m_frameSecondsShown = 0;
    int m_frames = 0;
    bool m_untouched = true; // fitted, and neither turned, zoomed nor panned since
    ExplorerView* m_view;
    QLabel* m_status;
    std::atomic<bool> m_walkShown{true}; // the last walking progress has been shown
    std::atomic<int> m_framesOnTheWay{0}; // delivered by the worker, not yet shown
    RecipeReader m_readRecipe;
    orbit::MapParameters m_walkedMap; // the orbit last asked for
    std::int64_t m_walkedSteps;
    ExplorerHistory m_history;
    std::vector<render::RenderRequest> m_keyFrames;
    ParameterPanel* m_parameters;
    ViewPanel* m_viewPanel;
    QProgressBar* m_progress;
    QLabel* m_lyapunovLabel;
    NearbyDialog* m_nearby;
    std::atomic<bool> m_lyapunovShown{true};
    std::unique_ptr<LyapunovEstimate> m_lyapunov;
    std::atomic<bool> m_exportStopping{false};
    std::atomic<bool> m_exportDone{true};
    std::atomic<bool> m_exportShown{true};
    std::thread m_export;
    std::unique_ptr<explore::FrameWorker> m_worker; // last: it calls into the above
};

} // namespace window
