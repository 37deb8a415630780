#pragma once

#include "canvasimage.h"

#include <QWidget>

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    canvasimage picture;
};
