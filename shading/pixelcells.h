#pragma once

#include "errors/errors.h"

#include "picture/geometry.h"

#include <string>

#include <cstddef>
#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace shading {

// Cells of a picture's pixels, each 0 from the start. They are the
// system's own fresh pages, which are zero already: the walk begins at
// once rather than after a clearing of them all, and each page is cleared
// by the kernel when the first point falls on it. The pages are asked for
// large (2 MiB), so that there are few of them to fault in.
template <class Cell>
class ZeroCells {
public:
    ZeroCells() = default;
    explicit ZeroCells(std::size_t count) : m_size(count)
    {
        if (count == 0)
            return;
        if (count > (SIZE_MAX - 2 * largePage) / sizeof(Cell))
            throw std::bad_alloc();
        // Mapped a large page longer, and cut to begin on one.
        const std::size_t bytes = (count * sizeof(Cell) + pageSize - 1) / pageSize * pageSize;
        const std::size_t mapped = bytes + largePage;
        void* const whole = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (whole == MAP_FAILED)
            throw std::bad_alloc();
        const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(whole);
        const std::uintptr_t aligned = (from + largePage - 1) / largePage * largePage;
        if (aligned > from)
            ::munmap(whole, aligned - from);
        if (const std::size_t after = mapped - (aligned - from) - bytes)
            ::munmap(reinterpret_cast<void*>(aligned + bytes), after);
        m_cells = reinterpret_cast<Cell*>(aligned);
        m_bytes = bytes;
        ::madvise(m_cells, m_bytes, MADV_HUGEPAGE);
    }
    ~ZeroCells()
    {
        if (m_cells)
            ::munmap(m_cells, m_bytes);
    }
    ZeroCells(ZeroCells&& other) noexcept : m_cells(other.m_cells), m_size(other.m_size), m_bytes(other.m_bytes)
    {
        other.m_cells = nullptr;
        other.m_size = other.m_bytes = 0;
    }
    ZeroCells& operator=(ZeroCells&& other) noexcept
    {
        if (this != &other) {
            this->~ZeroCells();
            new (this) ZeroCells(static_cast<ZeroCells&&>(other));
        }
        return *this;
    }
    ZeroCells(const ZeroCells&) = delete;
    ZeroCells& operator=(const ZeroCells&) = delete;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    Cell* data() { return m_cells; }
    const Cell* data() const { return m_cells; }
    Cell* begin() { return m_cells; }
    Cell* end() { return m_cells + m_size; }
    const Cell* begin() const { return m_cells; }
    const Cell* end() const { return m_cells + m_size; }
    Cell& operator[](std::size_t cell) { return m_cells[cell]; }
    const Cell& operator[](std::size_t cell) const { return m_cells[cell]; }

private:
    static constexpr std::size_t pageSize = 4096;
    static constexpr std::size_t largePage = std::size_t(2) << 20;

    Cell* m_cells = nullptr;
    std::size_t m_size = 0;
    std::size_t m_bytes = 0;
};

// One cell a pixel of a picture of `size`, each 0. Throws
// orbitplot::OutOfMemory, naming the size, when they cannot be had.
template <class Cell>
ZeroCells<Cell> pixelCells(picture::Size size)
{
    try {
        return ZeroCells<Cell>(std::size_t(size.width()) * std::size_t(size.height()));
    } catch (const std::bad_alloc&) {
        throw orbitplot::OutOfMemory("to count the visits of " + std::to_string(size.width()) + " x " +
                                         std::to_string(size.height()) + " pixels",
                                     std::size_t(size.width()) * std::size_t(size.height()) * sizeof(Cell));
    }
}

} // namespace shading
