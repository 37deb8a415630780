#include "explorerview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>

#include <cmath>

namespace window {

explorerview::explorerview(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setMinimumSize(160, 120);
}

void explorerview::show(const QImage& frame)
{
    shown = frame;
    update();
}

QSize explorerview::devicesize() const
{
    const double ratio = devicePixelRatioF();
    return {std::max(16, int(std::lround(width() * ratio))), std::max(16, int(std::lround(height() * ratio)))};
}

void explorerview::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (shown.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    // One pixel of the frame for each device pixel.
    QImage atratio = shown;
    atratio.setDevicePixelRatio(devicePixelRatioF());
    // Black where the frame does not reach; an opaque frame covers the rest.
    const QSizeF reach = atratio.deviceIndependentSize();
    const QRect covered = atratio.hasAlphaChannel()
                              ? QRect()
                              : QRect(0, 0, int(std::floor(reach.width())), int(std::floor(reach.height())));
    for (const QRect& bare : QRegion(event->rect()).subtracted(covered))
        painter.fillRect(bare, Qt::black);
    painter.drawImage(QPointF(0, 0), atratio);
}

void explorerview::mousePressEvent(QMouseEvent* event)
{
    if (dragging != Qt::NoButton)
        return;
    dragging = event->button();
    last = event->position();
    panleft = {};
}

void explorerview::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging == Qt::NoButton)
        return;
    const QPointF moved = event->position() - last;
    last = event->position();
    if (dragging == Qt::LeftButton) {
        const bool third = event->modifiers() & Qt::ShiftModifier;
        emit turnasked(moved.x() * degreesperpixel, third ? 0 : moved.y() * degreesperpixel,
                       third ? moved.y() * degreesperpixel : 0);
    } else if (dragging == Qt::RightButton || dragging == Qt::MiddleButton) {
        panleft += moved * devicePixelRatioF();
        const QPoint whole(int(std::trunc(panleft.x())), int(std::trunc(panleft.y())));
        panleft -= whole;
        if (!whole.isNull())
            emit panasked(whole);
    }
}

void explorerview::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == dragging)
        dragging = Qt::NoButton;
}

void explorerview::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit fitasked();
}

void explorerview::wheelEvent(QWheelEvent* event)
{
    // A notch of the wheel (120) zooms by a quarter; a touchpad's smaller
    // steps by as much of it.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        emit zoomasked(std::pow(1.25, notches), event->position() * devicePixelRatioF());
    event->accept();
}

void explorerview::resizeEvent(QResizeEvent*)
{
    emit resized();
}

} // namespace window
