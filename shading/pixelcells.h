#pragma once

#include "errors/errors.h"

#include <QSize>
#include <QString>

#include <new>
#include <vector>

namespace shading {

// One cell a pixel of a picture of `size`, each 0. Throws
// orbitplot::OutOfMemory, naming the size, when they cannot be had.
template <class Cell>
std::vector<Cell> pixelCells(QSize size)
{
    try {
        return std::vector<Cell>(std::size_t(size.width()) * std::size_t(size.height()), Cell(0));
    } catch (const std::bad_alloc&) {
        throw orbitplot::OutOfMemory(QStringLiteral("to count the visits of %1 x %2 pixels")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .toStdString(),
                                     std::size_t(size.width()) * std::size_t(size.height()) * sizeof(Cell));
    }
}

} // namespace shading
