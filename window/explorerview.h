#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QWidget>

namespace window {

// The explorer's picture: shows the latest frame, one orbit point per
// device pixel, and turns the mouse into the explorer's gestures, in
// device pixels. It computes nothing.
class explorerview : public QWidget {
    Q_OBJECT

public:
    explicit explorerview(QWidget* parent = nullptr);

    void show(const QImage& frame);
    const QImage& frame() const { return shown; }
    // The picture's size in device pixels.
    QSize devicesize() const;

    // Degrees a pixel of dragging turns the view.
    static constexpr double degreesperpixel = 0.5;

signals:
    // A drag with the left button: across turns theta, up and down phi
    // (rho with Shift). Degrees.
    void turnasked(double theta, double phi, double rho);
    // The wheel: by `factor` about device pixel `at`.
    void zoomasked(double factor, QPointF at);
    // A drag with the right or middle button, in device pixels.
    void panasked(QPoint by);
    void fitasked();
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage shown;
    QPointF last;              // where the drag was, in logical pixels
    QPointF panleft;           // device pixels of panning not yet a whole pixel
    Qt::MouseButton dragging = Qt::NoButton;
};

} // namespace window
