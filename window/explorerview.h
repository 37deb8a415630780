#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QWidget>

namespace window {

// The explorer's picture: shows the latest frame, one orbit point per
// device pixel, and turns the mouse into the explorer's gestures, in
// device pixels. It computes nothing.
class ExplorerView : public QWidget {
    Q_OBJECT

public:
    explicit ExplorerView(QWidget* parent = nullptr);

    void show(const QImage& frame);
    const QImage& frame() const { return m_shown; }
    // The picture's size in device pixels.
    QSize deviceSize() const;

    // Degrees a pixel of dragging turns the view.
    static constexpr double degreesPerPixel = 0.5;

signals:
    // A drag with the left button: across turns theta, up and down phi
    // (rho with Shift). Degrees.
    void turnAsked(double theta, double phi, double rho);
    // The wheel: by `factor` about device pixel `at`.
    void zoomAsked(double factor, QPointF at);
    // A drag with the right or middle button, in device pixels.
    void panAsked(QPoint by);
    void fitAsked();
    void resized();
    // A drag begun (true) or ended: its frames follow one another.
    void dragHeld(bool held);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_shown;
    QPointF m_last;              // where the drag was, in logical pixels
    QPointF m_panLeft;           // device pixels of panning not yet a whole pixel
    Qt::MouseButton m_dragging = Qt::NoButton;
};

} // namespace window
