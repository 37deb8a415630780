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
    const QRect dirty = picture.takedirty();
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
    const QRect area = event->rect();
    painter.drawImage(area, picture.image(), area);
    // Beyond the image, should the window ever outgrow the screen.
    const QRegion beyond = QRegion(area).subtracted(picture.image().rect());
    for (const QRect& r : beyond)
        painter.fillRect(r, Qt::black);
}
