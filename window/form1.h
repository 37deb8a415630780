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

    double theta() const { return m_fields.view.theta; }
    double phi() const { return m_fields.view.phi; }
    double rho() const { return m_fields.view.rho; }
    double xoff() const { return m_fields.view.xoff; }
    double yoff() const { return m_fields.view.yoff; }
    double xscale() const { return m_fields.view.xscale; }
    double yscale() const { return m_fields.view.yscale; }
    void setTheta(double v) { m_fields.view.theta = v; }
    void setPhi(double v) { m_fields.view.phi = v; }
    void setRho(double v) { m_fields.view.rho = v; }
    void setXoff(double v) { m_fields.view.xoff = v; }
    void setYoff(double v) { m_fields.view.yoff = v; }
    void setXscale(double v) { m_fields.view.xscale = v; }
    void setYscale(double v) { m_fields.view.yscale = v; }

    canvas::CanvasImage& canvas() { return m_surface->canvas(); }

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

    orbit::PlotFields m_fields;
    CanvasWidget* m_surface;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QtEventPump m_pump;
    orbit::Plotter<canvas::CanvasImage, QtEventPump> m_runs;
};

} // namespace window
