#pragma once

#include "explorerview.h"

#include "explore/frameworker.h"

#include "files/warningsink.h"
#include "render/request.h"

#include <QMainWindow>

#include <atomic>
#include <memory>

class QLabel;

namespace window {

// The explorer: the orbit, turned, zoomed and panned with the mouse and
// the keys, every frame the exact picture that the copied --render command
// makes. Its pictures are made on other threads (explore::FrameWorker);
// this thread only asks for them and shows them.
class ExplorerWindow : public QMainWindow {
    Q_OBJECT

public:
    // Starts from `start`, fitted to the window unless it gives a scale;
    // its pictures made on up to `threads` threads (0: one for each core).
    ExplorerWindow(const render::RenderRequest& start, bool fitted, QWidget* parent = nullptr, int threads = 0);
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

    // The picture being made is called off, then the event loop ends with
    // `status`.
    void endProgram(int status);

    // The controls, as the help shows them.
    static QString controls();

signals:
    void frameShown();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showMade(const explore::FrameWorker::Made& made);
    void showWalked(explore::FrameWorker::Pass pass, std::int64_t done, std::int64_t steps);
    void ask(explore::FrameWorker::Change change);
    void fit();
    void turn(double theta, double phi, double rho);
    void zoomAbout(double factor, QPointF at);
    void resized();
    void save();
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
    std::unique_ptr<explore::FrameWorker> m_worker; // last: it calls into the above
};

} // namespace window
