#pragma once

#include "canvaswidget.h"
#include "fatalerror.h"
#include "qteventpump.h"

#include "orbit/mapparameters.h"
#include "orbit/plotfields.h"
#include "orbit/plotrun.h"

#include <QWidget>

class QPushButton;

namespace window {

// The program's one window: a black drawing surface with the buttons Start,
// Stop and Clear Screen along its top-left edge. It owns the fields that all
// plot runs share; the view fields are properties that anyone may set.
class Form1 : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double theta READ theta WRITE setTheta)
    Q_PROPERTY(double phi READ phi WRITE setPhi)
    Q_PROPERTY(double rho READ rho WRITE setRho)
    Q_PROPERTY(double xoff READ xoff WRITE setXoff)
    Q_PROPERTY(double yoff READ yoff WRITE setYoff)
    Q_PROPERTY(double xscale READ xscale WRITE setXscale)
    Q_PROPERTY(double yscale READ yscale WRITE setYscale)

public:
    // Its runs plot the orbit of `map`: the window's own map, from the
    // origin, unless told otherwise.
    explicit Form1(QWidget* parent = nullptr, const orbit::MapParameters& map = {});

    double theta() const { return fields.view.theta; }
    double phi() const { return fields.view.phi; }
    double rho() const { return fields.view.rho; }
    double xoff() const { return fields.view.xoff; }
    double yoff() const { return fields.view.yoff; }
    double xscale() const { return fields.view.xscale; }
    double yscale() const { return fields.view.yscale; }
    void setTheta(double v) { fields.view.theta = v; }
    void setPhi(double v) { fields.view.phi = v; }
    void setRho(double v) { fields.view.rho = v; }
    void setXoff(double v) { fields.view.xoff = v; }
    void setYoff(double v) { fields.view.yoff = v; }
    void setXscale(double v) { fields.view.xscale = v; }
    void setYscale(double v) { fields.view.yscale = v; }

    canvas::CanvasImage& canvas() { return surface->canvas(); }

    // Every run in progress returns at its next pump, then the event loop
    // ends with `status`.
    void endProgram(int status);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void command1Click(); // Start: one plot run
    void command2Click(); // Stop: end the program
    void command3Click(); // Clear Screen
    void fatal(const QString& message, MessageBox box = MessageBox::Shown);

    orbit::PlotFields fields;
    CanvasWidget* surface;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QtEventPump pump;
    orbit::Plotter<canvas::CanvasImage, QtEventPump> runs;
};

} // namespace window
