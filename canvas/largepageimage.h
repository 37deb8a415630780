#pragma once

#include <QImage>
#include <QSize>

namespace canvas {

// An uninitialised image of `size` and `format`, or a null image when the
// memory cannot be had. A picture of megabytes is first written all over,
// and in pages of 4 KiB that costs a page fault each: 6 ms for the window's
// picture. Where the system offers pages of 2 MiB for the asking, the
// image's memory is asked to be kept in those.
QImage largePageImage(QSize size, QImage::Format format);

} // namespace canvas
