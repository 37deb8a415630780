#include "canvaswidget.h"

#include "canvaspainting.h"
#include "pictureview.h"

#include "canvas/colours.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace window {

namespace {

picture::Size pictureSize(QSize size) { return {size.width(), size.height()}; }

} // namespace

CanvasWidget::CanvasWidget(QSize twipsExtent, picture::Rgb foreground, QWidget* parent)
    : QWidget(parent), m_extent(twipsExtent), m_ratio(devicePixelRatioF()),
      m_picture(pictureSize(imageSize(m_ratio)), {0, 0}, foreground, fontText(parent ? parent->font() : font()),
                m_ratio)
{
    // Every pixel comes from the image: no background to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize CanvasWidget::imageSize(double pixelRatio) const
{
    const auto pixels = [pixelRatio](int twips) {
        return int(std::floor(twips * pixelRatio / canvas::CanvasImage::twipsPerPixel)) + 2;
    };
    return {pixels(m_extent.width()), pixels(m_extent.height())};
}

void CanvasWidget::setPixelRatio(double newRatio)
{
    if (newRatio == m_ratio || !(newRatio > 0))
        return;
    m_ratio = newRatio;
    // In place: a run in progress keeps drawing on the same canvas.
    m_picture = rescaledCanvas(m_picture, pictureSize(imageSize(m_ratio)), m_ratio);
    update();
}

// The image's pixels behind a logical rectangle of the widget.
static QRectF deviceRect(const QRect& logical, double ratio)
{
    return {logical.x() * ratio, logical.y() * ratio, logical.width() * ratio, logical.height() * ratio};
}

void CanvasWidget::present()
{
    QRegion dirty;
    for (const picture::Rect& r : m_picture.takeDirty())
        dirty += QRect(r.x(), r.y(), r.width(), r.height());
    if (dirty.isEmpty())
        return;
    if (m_ratio == 1) {
        update(dirty);
        return;
    }
    QRegion logical;
    for (const QRect& r : dirty)
        logical += QRectF(r.x() / m_ratio, r.y() / m_ratio, r.width() / m_ratio, r.height() / m_ratio).toAlignedRect();
    update(logical);
}

void CanvasWidget::clearSurface()
{
    m_picture.clearSurface();
    present();
}

void CanvasWidget::paintEvent(QPaintEvent* event)
{
    setPixelRatio(devicePixelRatioF());
    QPainter painter(this);
    if (!painter.isActive()) {
        if (!m_paintFailed && onPaintFailure)
            onPaintFailure(QStringLiteral("Run-time error: the window cannot be drawn on (no memory for its image)"));
        m_paintFailed = true;
        return;
    }
    // A view of the canvas's own pixels, not a copy; nothing draws on the
    // canvas while it is painted.
    const QImage image = pictureView(m_picture.image());
    // In the screen's own pixels, one of the image to one of the screen:
    // at a ratio such as 1.75 a logical rectangle's edges fall inside
    // device pixels, and drawn through the logical rectangle the picture
    // would be resampled and its last row left out.
    painter.setTransform(QTransform::fromScale(1 / m_ratio, 1 / m_ratio));
    QRegion devicePixels;
    for (const QRect& r : event->region())
        devicePixels += deviceRect(r, m_ratio).toAlignedRect();
    for (const QRect& r : devicePixels)
        painter.drawImage(r.topLeft(), image, r);
    // Beyond the image, should the window ever outgrow it.
    for (const QRect& r : devicePixels.subtracted(image.rect()))
        painter.fillRect(r, QColor(canvas::backgroundColour));
}

} // namespace window
