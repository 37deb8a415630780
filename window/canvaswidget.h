#pragma once

#include "canvas/canvasimage.h"

#include <QWidget>

#include <functional>

namespace window {

// Shows a CanvasImage on screen. Drawing goes to the image; present() asks
// for a repaint of what changed since the last one, and paintEvent copies
// just that part. The image is in the screen's own pixels, 15 twips to
// one at 96 dots per inch and 7.5 on a screen of twice the density, so
// that a point sets one pixel of the screen.
class CanvasWidget : public QWidget {
    Q_OBJECT

public:
    // `extent` is how far, in twips, anything drawn may reach.
    CanvasWidget(QSize extent, picture::Rgb foreground, QWidget* parent);

    canvas::CanvasImage& canvas() { return m_picture; }

    void present();
    void clearSurface();

    // Keeps the image at `ratio` device pixels to a logical one: when the
    // window moves to a screen of another density, the picture is
    // stretched to it, and what is drawn next is drawn at its density.
    void setPixelRatio(double ratio);

    // Called, once, when the window's own backing store cannot be painted
    // on: the picture would stay blank in silence.
    std::function<void(const QString& why)> onPaintFailure;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize imageSize(double ratio) const;

    QSize m_extent;
    double m_ratio;
    canvas::CanvasImage m_picture;
    bool m_paintFailed = false;
};

} // namespace window
