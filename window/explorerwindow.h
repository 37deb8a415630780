#pragma once

#include "explorerview.h"

#include "explore/frameworker.h"

#include "render/request.h"

#include <QMainWindow>

#include <atomic>
#include <memory>

class QLabel;

namespace window {

// The explorer: the orbit, turned, zoomed and panned with the mouse and
// the keys, every frame the exact picture that the copied --render command
// makes. Its pictures are made on other threads (explore::frameworker);
// this thread only asks for them and shows them.
class explorerwindow : public QMainWindow {
    Q_OBJECT

public:
    // Starts from `start`, fitted to the window unless it gives a scale;
    // its pictures made on up to `threads` threads (0: one for each core).
    explorerwindow(const render::RenderRequest& start, bool fitted, QWidget* parent = nullptr, int threads = 0);
    ~explorerwindow() override;

    // The view of the picture shown, and the command that renders it, as a
    // shell takes it.
    const render::RenderRequest& shownrequest() const { return shown; }
    QString command() const;
    const QImage& frame() const { return view->frame(); }
    // Writes the picture shown to `path`, as its command would: empty, or
    // why it could not.
    QString saveto(const QString& path) const;
    // Frames shown so far.
    int framesshown() const { return frames; }
    // The seconds the worker took to make the frame shown.
    double frameseconds() const { return framesecondsshown; }

    // The picture being made is called off, then the event loop ends with
    // `status`.
    void endProgram(int status);

    // The controls, as the help shows them.
    static QString controls();

signals:
    void frameshown();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showmade(const explore::FrameWorker::Made& made);
    void showwalked(std::int64_t done, std::int64_t steps);
    void ask(explore::FrameWorker::Change change);
    void fit();
    void turn(double theta, double phi, double rho);
    void zoomabout(double factor, QPointF at);
    void resized();
    void save();
    void copycommand();
    void showhelp();
    void showstatus();

    render::RenderRequest start;
    bool startfitted;
    render::RenderRequest shown; // the view of the frame on show
    double framesecondsshown = 0;
    int frames = 0;
    bool untouched = true; // fitted, and neither turned, zoomed nor panned since
    explorerview* view;
    QLabel* status;
    std::atomic<bool> walkshown{true}; // the last walking progress has been shown
    std::unique_ptr<explore::FrameWorker> worker; // last: it calls into the above
};

} // namespace window
