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
    Q_PROPERTY(double theta READ theta WRITE settheta)
    Q_PROPERTY(double phi READ phi WRITE setphi)
    Q_PROPERTY(double rho READ rho WRITE setrho)
    Q_PROPERTY(double xoff READ xoff WRITE setxoff)
    Q_PROPERTY(double yoff READ yoff WRITE setyoff)
    Q_PROPERTY(double xscale READ xscale WRITE setxscale)
    Q_PROPERTY(double yscale READ yscale WRITE setyscale)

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
    void settheta(double v) { fields.view.theta = v; }
    void setphi(double v) { fields.view.phi = v; }
    void setrho(double v) { fields.view.rho = v; }
    void setxoff(double v) { fields.view.xoff = v; }
    void setyoff(double v) { fields.view.yoff = v; }
    void setxscale(double v) { fields.view.xscale = v; }
    void setyscale(double v) { fields.view.yscale = v; }

    canvas::CanvasImage& canvas() { return surface->canvas(); }

    // Every run in progress returns at its next pump, then the event loop
    // ends with `status`.
    void endprogram(int status);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void command1click(); // Start: one plot run
    void command2click(); // Stop: end the program
    void command3click(); // Clear Screen
    void fatal(const QString& message, messagebox box = messagebox::shown);

    orbit::plotfields fields;
    canvaswidget* surface;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    qteventpump pump;
    orbit::plotter<canvas::CanvasImage, qteventpump> runs;
};

} // namespace window
