#include "canvaswidget.h"

#include <QPaintEvent>
#include <QPainter>

canvaswidget::canvaswidget(QSize canvassize, QColor foreground, QWidget* parent)
    : QWidget(parent), picture(canvassize, QPoint(0, 0), foreground, parent ? parent->font() : font())
{
    // Every pixel comes from the image: no background to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void canvaswidget::present()
{
    const QRegion dirty = picture.takedirty();
    if (!dirty.isEmpty())
        update(dirty);
}

void canvaswidget::clearsurface()
{
    picture.clearsurface();
    present();
}

void canvaswidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!painter.isActive()) {
        if (!paintfailed && onpaintfailure)
            onpaintfailure(QStringLiteral("Run-time error: the window cannot be drawn on (no memory for its image)"));
        paintfailed = true;
        return;
    }
    for (const QRect& r : event->region())
        painter.drawImage(r, picture.image(), r);
    // Beyond the image, should the window ever outgrow the screen.
    for (const QRect& r : event->region().subtracted(picture.image().rect()))
        painter.fillRect(r, windowbackground);
}
