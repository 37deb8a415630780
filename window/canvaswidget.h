#pragma once

#include "canvasimage.h"

#include <QWidget>

#include <functional>

// Shows a canvasimage on screen. Drawing goes to the image; present() asks
// for a repaint of what changed since the last one, and paintEvent copies
// just that part.
class canvaswidget : public QWidget {
    Q_OBJECT

public:
    canvaswidget(QSize canvassize, QColor foreground, QWidget* parent);

    canvasimage& canvas() { return picture; }
    const canvasimage& canvas() const { return picture; }

    void present();
    void clearsurface();

    // Called, once, when the window's own backing store cannot be painted
    // on: the picture would stay blank in silence.
    std::function<void(const QString& why)> onpaintfailure;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    canvasimage picture;
    bool paintfailed = false;
};
