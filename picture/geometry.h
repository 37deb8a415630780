#pragma once

#include <algorithm>

namespace picture {

// A width and height in pixels. A default size is invalid (-1 x -1), and
// a size with either side below 1 is empty, as QSize has them.
class Size {
public:
    constexpr Size() = default;
    constexpr Size(int width, int height) : m_width(width), m_height(height) {}

    constexpr int width() const { return m_width; }
    constexpr int height() const { return m_height; }
    constexpr void setWidth(int width) { m_width = width; }
    constexpr void setHeight(int height) { m_height = height; }

    constexpr bool isNull() const { return m_width == 0 && m_height == 0; }
    constexpr bool isEmpty() const { return m_width < 1 || m_height < 1; }
    constexpr bool isValid() const { return m_width >= 0 && m_height >= 0; }

    friend constexpr bool operator==(Size, Size) = default;

private:
    int m_width = -1;
    int m_height = -1;
};

// A pixel's place: x across, y down.
class Point {
public:
    constexpr Point() = default;
    constexpr Point(int x, int y) : m_x(x), m_y(y) {}

    constexpr int x() const { return m_x; }
    constexpr int y() const { return m_y; }
    constexpr void setX(int x) { m_x = x; }
    constexpr void setY(int y) { m_y = y; }
    constexpr bool isNull() const { return m_x == 0 && m_y == 0; }

    friend constexpr Point operator+(Point a, Point b) { return {a.m_x + b.m_x, a.m_y + b.m_y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.m_x - b.m_x, a.m_y - b.m_y}; }
    friend constexpr bool operator==(Point, Point) = default;

private:
    int m_x = 0;
    int m_y = 0;
};

// A rectangle of pixels, held as its first and last column and row, both
// inside it, so that its width is right - left + 1. The dirty tiles and the
// picture's edges are marked with these, and they keep QRect's arithmetic
// exactly: a default rectangle is null (0, 0, 0 x 0), one whose last
// column or row falls before its first is empty, normalized() turns such a
// rectangle round the way QRect does, and intersected() takes each side
// normalised first.
class Rect {
public:
    constexpr Rect() = default;
    constexpr Rect(int x, int y, int width, int height)
        : m_left(x), m_top(y), m_right(x + width - 1), m_bottom(y + height - 1)
    {
    }
    constexpr Rect(Point topLeft, Point bottomRight)
        : m_left(topLeft.x()), m_top(topLeft.y()), m_right(bottomRight.x()), m_bottom(bottomRight.y())
    {
    }
    constexpr Rect(Point topLeft, Size size)
        : Rect(topLeft.x(), topLeft.y(), size.width(), size.height())
    {
    }

    constexpr int x() const { return m_left; }
    constexpr int y() const { return m_top; }
    constexpr int left() const { return m_left; }
    constexpr int top() const { return m_top; }
    constexpr int right() const { return m_right; }
    constexpr int bottom() const { return m_bottom; }
    constexpr int width() const { return m_right - m_left + 1; }
    constexpr int height() const { return m_bottom - m_top + 1; }
    constexpr Size size() const { return {width(), height()}; }
    constexpr Point topLeft() const { return {m_left, m_top}; }
    constexpr Point bottomRight() const { return {m_right, m_bottom}; }

    constexpr bool isNull() const { return m_right == m_left - 1 && m_bottom == m_top - 1; }
    constexpr bool isEmpty() const { return m_left > m_right || m_top > m_bottom; }
    constexpr bool isValid() const { return m_left <= m_right && m_top <= m_bottom; }

    constexpr bool contains(Point p) const
    {
        const Rect n = normalized();
        return p.x() >= n.m_left && p.x() <= n.m_right && p.y() >= n.m_top && p.y() <= n.m_bottom;
    }

    constexpr Rect normalized() const
    {
        Rect r = *this;
        if (m_right < m_left) {
            r.m_left = m_right + 1;
            r.m_right = m_left - 1;
        }
        if (m_bottom < m_top) {
            r.m_top = m_bottom + 1;
            r.m_bottom = m_top - 1;
        }
        return r;
    }

    // What the two have in common; a null rectangle where that is nothing.
    constexpr Rect intersected(const Rect& other) const
    {
        if (isNull() || other.isNull())
            return {};
        const Rect a = normalized();
        const Rect b = other.normalized();
        if (a.m_left > b.m_right || b.m_left > a.m_right || a.m_top > b.m_bottom || b.m_top > a.m_bottom)
            return {};
        Rect r;
        r.m_left = std::max(a.m_left, b.m_left);
        r.m_right = std::min(a.m_right, b.m_right);
        r.m_top = std::max(a.m_top, b.m_top);
        r.m_bottom = std::min(a.m_bottom, b.m_bottom);
        return r;
    }

    constexpr bool intersects(const Rect& other) const
    {
        if (isNull() || other.isNull())
            return false;
        const Rect a = normalized();
        const Rect b = other.normalized();
        return a.m_left <= b.m_right && b.m_left <= a.m_right && a.m_top <= b.m_bottom && b.m_top <= a.m_bottom;
    }

    constexpr Rect translated(int dx, int dy) const
    {
        return Rect(Point(m_left + dx, m_top + dy), Point(m_right + dx, m_bottom + dy));
    }
    constexpr Rect adjusted(int dx1, int dy1, int dx2, int dy2) const
    {
        return Rect(Point(m_left + dx1, m_top + dy1), Point(m_right + dx2, m_bottom + dy2));
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;

private:
    int m_left = 0;
    int m_top = 0;
    int m_right = -1;
    int m_bottom = -1;
};

} // namespace picture
