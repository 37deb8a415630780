/*
 * Paints with Qt on the canvas's images: text in a QFont, and a whole picture stretched onto a new
 * canvas of another scale. Both take a QImage from pictureCanvasView() and throw if the painter on
 * it is not active. The text painter is shared, so a rescaled canvas goes on using the one its
 * source had.
 */
#include "canvaspainting.h"

#include "pictureview.h"

#include "errors/errors.h"

#include <QPainter>
#include <QString>

namespace window {

namespace {

// A painter that cannot paint (its paint engine could not be had) would
// leave the picture blank in silence.
void mustPaint(const QPainter& painter)
{
    if (!painter.isActive())
        throw orbitplot::Error("Run-time error: the picture cannot be drawn on");
}

class FontText final : public canvas::TextPainter {
public:
    explicit FontText(QFont font) : m_font(std::move(font)) { m_font.setStyleStrategy(QFont::NoAntialias); }

    picture::Rect paint(picture::Image& image, picture::Point at, double scale, picture::Rgb ink,
                        std::string_view text) const override
    {
        const QString words = QString::fromUtf8(text.data(), qsizetype(text.size()));
        QImage view = pictureCanvasView(image);
        QPainter painter(&view);
        mustPaint(painter);
        // Moved before scaling, so that `at` counts in image pixels: at (30, 20) and scale 2 the
        // text starts at pixel (30, 20), not (60, 40).
        painter.translate(QPoint(at.x(), at.y()));
        painter.scale(scale, scale);
        painter.setFont(m_font);
        painter.setPen(QColor(ink));
        QRect drawn;
        // The 1 x 1 rectangle only anchors the top left corner; TextDontClip lets the words run
        // past it, and `drawn` receives their real bounds.
        painter.drawText(QRect(0, 0, 1, 1), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, words, &drawn);
        // From the painter's units to image pixels: a width of 40 at scale 2 is returned as 80.
        drawn = painter.transform().mapRect(drawn);
        return {drawn.x(), drawn.y(), drawn.width(), drawn.height()};
    }

private:
    QFont m_font;
};

} // namespace

std::shared_ptr<const canvas::TextPainter> fontText(QFont font)
{
    return std::make_shared<const FontText>(std::move(font));
}

canvas::CanvasImage rescaledCanvas(canvas::CanvasImage& from, picture::Size size, double scale)
{
    const picture::Image& source = from.image();
    canvas::CanvasImage larger = from.textPainter()
                                     ? canvas::CanvasImage(size, {0, 0}, from.foreground(), from.textPainter(), scale)
                                     : canvas::CanvasImage(size, {0, 0}, from.foreground(), scale);
    larger.paintPicture([&](picture::Image& target) {
        QImage view = pictureCanvasView(target);
        QPainter painter(&view);
        mustPaint(painter);
        // The source already carries its own scale, so only the ratio counts: from 1.5 to 3 the
        // factor is 2, and 300 x 200 pixels cover 600 x 400, whatever `size` is.
        const double factor = scale / from.grid().scale();
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(source.width(), source.height()) * factor),
                          pictureView(source));
    });
    larger.moveTo(from.currentX(), from.currentY());
    larger.markChanged(picture::Rect(0, 0, size.width(), size.height()));
    return larger;
}

} // namespace window
