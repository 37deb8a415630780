/*
 * Shows the latest frame and turns mouse events into signals. A press starts a drag, moves report
 * the distance since the last event, and the release of the same button ends it; the signals carry
 * degrees for turns and device pixels for pans and zooms. The view itself changes nothing in the
 * picture: a new frame arrives through show().
 */
#include "explorerview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>

#include <cmath>

namespace window {

ExplorerView::ExplorerView(QWidget* parent) : QWidget(parent)
{
    // Qt erases nothing beforehand, so paintEvent must cover the whole exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setMinimumSize(160, 120);
}

void ExplorerView::show(const QImage& frame)
{
    m_shown = frame;
    update();
}

QSize ExplorerView::deviceSize() const
{
    const double ratio = devicePixelRatioF();
    // Never below 16 a side, so a view squeezed to nothing still asks for a picture with pixels.
    return {std::max(16, int(std::lround(width() * ratio))), std::max(16, int(std::lround(height() * ratio)))};
}

void ExplorerView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (m_shown.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    // One pixel of the frame for each device pixel.
    QImage atRatio = m_shown;
    atRatio.setDevicePixelRatio(devicePixelRatioF());
    // Black where the frame does not reach; an opaque frame covers the rest.
    const QSizeF reach = atRatio.deviceIndependentSize();
    // Rounded down, so a logical pixel covered only in part is blackened first. A frame with an
    // alpha channel counts as covering nothing and is drawn over black.
    const QRect covered = atRatio.hasAlphaChannel()
                              ? QRect()
                              : QRect(0, 0, int(std::floor(reach.width())), int(std::floor(reach.height())));
    for (const QRect& bare : QRegion(event->rect()).subtracted(covered))
        painter.fillRect(bare, Qt::black);
    painter.drawImage(QPointF(0, 0), atRatio);
}

void ExplorerView::mousePressEvent(QMouseEvent* event)
{
    // A second button pressed during a drag is ignored, so that each dragHeld(true) is matched by
    // one dragHeld(false).
    if (m_dragging != Qt::NoButton)
        return;
    m_dragging = event->button();
    m_last = event->position();
    m_panLeft = {};
    emit dragHeld(true);
}

void ExplorerView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging == Qt::NoButton)
        return;
    const QPointF moved = event->position() - m_last;
    m_last = event->position();
    if (m_dragging == Qt::LeftButton) {
        const bool third = event->modifiers() & Qt::ShiftModifier;
        emit turnAsked(moved.x() * degreesPerPixel, third ? 0 : moved.y() * degreesPerPixel,
                       third ? moved.y() * degreesPerPixel : 0);
    } else if (m_dragging == Qt::RightButton || m_dragging == Qt::MiddleButton) {
        // Only whole pixels are sent and the rest is carried over. At a ratio of 1.5, a move of 1
        // sends 1 and keeps 0.5; the next move of 1 makes 2 and sends 2.
        m_panLeft += moved * devicePixelRatioF();
        const QPoint whole(int(std::trunc(m_panLeft.x())), int(std::trunc(m_panLeft.y())));
        m_panLeft -= whole;
        if (!whole.isNull())
            emit panAsked(whole);
    }
}

void ExplorerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != m_dragging)
        return;
    m_dragging = Qt::NoButton;
    emit dragHeld(false);
}

// Qt sends the second press of a double click here and not to mousePressEvent, so it starts no
// drag.
void ExplorerView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit fitAsked();
}

void ExplorerView::wheelEvent(QWheelEvent* event)
{
    // A notch of the wheel (120) zooms by a quarter; a touchpad's smaller
    // steps by as much of it.
    const double notches = event->angleDelta().y() / 120.0;
    // A purely sideways scroll has no vertical part and is no zoom. Two notches give 1.25 squared,
    // or 1.5625.
    if (notches != 0)
        emit zoomAsked(std::pow(1.25, notches), event->position() * devicePixelRatioF());
    event->accept();
}

void ExplorerView::resizeEvent(QResizeEvent*)
{
    emit resized();
}

} // namespace window
