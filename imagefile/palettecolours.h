#pragma once

#include <QImage>
#include <QRgb>

#include <array>
#include <cstdint>
#include <vector>

namespace imagefile {

// RGB32 leaves a pixel's top byte undefined; it is read as opaque.
constexpr QRgb opaque = 0xff000000u;

// The colours of a picture in the order they first appear, at most 256,
// and where each stands among them: found by a hash of the colour, not by
// a search of the list, since a picture of many shades changes colour at
// most of its lit pixels.
class colourlist {
public:
    colourlist() = default;
    explicit colourlist(QRgb first) { add(first); }

    const std::vector<QRgb>& colours() const { return list; }
    std::size_t size() const { return list.size(); }

    // The place of `colour` in the list, or -1 if it is not there.
    int indexof(QRgb colour) const
    {
        for (unsigned slot = slotof(colour);; slot = (slot + 1) % tablesize) {
            if (keys[slot] == colour)
                return places[slot];
            if (keys[slot] == empty)
                return -1;
        }
    }
    // Adds `colour`, which is not in the list; false if it is full.
    bool add(QRgb colour)
    {
        if (list.size() == 256)
            return false;
        unsigned slot = slotof(colour);
        while (keys[slot] != empty)
            slot = (slot + 1) % tablesize;
        keys[slot] = colour;
        places[slot] = std::uint16_t(list.size());
        list.push_back(colour);
        return true;
    }

private:
    // Four places in the table for every colour it may hold, so that a
    // probe is short. Every colour is opaque, so none is `empty`.
    static constexpr unsigned tablesize = 1024;
    static constexpr QRgb empty = 0;
    static unsigned slotof(QRgb colour) { return (colour * 2654435761u) >> 22; }

    std::vector<QRgb> list;
    std::array<QRgb, tablesize> keys{};
    std::array<std::uint16_t, tablesize> places{};
};

// Adds to `found` the colours of `image` (RGB32) that it lacks, in the
// order they first appear, row by row; false when they come to more than
// 256. Only a line with a colour not yet found is gone through pixel by
// pixel.
bool gathercolours(const QImage& image, colourlist& found);

// The place in `found` of every pixel of the line, which holds none but
// its colours, into `index`.
void indicesof(const QRgb* line, int width, const colourlist& found, std::uint32_t* index);

// The bits a pixel's index takes in a palette of `colours`: 1, 2, 4 or 8.
int bitsfor(std::size_t colours);

} // namespace imagefile
