#pragma once

#include "picture/image.h"
#include "picture/rgb.h"

#include <array>
#include <cstdint>
#include <vector>

namespace imagefile {

// RGB32 leaves a pixel's top byte undefined; it is read as opaque.
constexpr picture::Rgb opaque = 0xff000000u;

// The colours of a picture in the order they first appear, at most 256,
// and where each stands among them: found by a hash of the colour, not by
// a search of the list, since a picture of many shades changes colour at
// most of its lit pixels.
class ColourList {
public:
    ColourList() = default;
    explicit ColourList(picture::Rgb first) { add(first); }

    // Room for the most colours it holds, had now: a list filled on
    // another thread then takes no memory there.
    void reserveAll() { m_list.reserve(256); }

    const std::vector<picture::Rgb>& colours() const { return m_list; }
    std::size_t size() const { return m_list.size(); }

    // The place of `colour` in the list, or -1 if it is not there.
    int indexOf(picture::Rgb colour) const
    {
        for (unsigned slot = slotOf(colour);; slot = (slot + 1) % tableSize) {
            if (m_keys[slot] == colour)
                return m_places[slot];
            if (m_keys[slot] == empty)
                return -1;
        }
    }
    // Adds `colour`, which is not in the list; false if it is full.
    bool add(picture::Rgb colour)
    {
        if (m_list.size() == 256)
            return false;
        unsigned slot = slotOf(colour);
        while (m_keys[slot] != empty)
            slot = (slot + 1) % tableSize;
        m_keys[slot] = colour;
        m_places[slot] = std::uint16_t(m_list.size());
        m_list.push_back(colour);
        return true;
    }

private:
    // Four places in the table for every colour it may hold, so that a
    // probe is short. Every colour is opaque, so none is `empty`.
    static constexpr unsigned tableSize = 1024;
    static constexpr picture::Rgb empty = 0;
    static unsigned slotOf(picture::Rgb colour) { return (colour * 2654435761u) >> 22; }

    std::vector<picture::Rgb> m_list;
    std::array<picture::Rgb, tableSize> m_keys{};
    std::array<std::uint16_t, tableSize> m_places{};
};

// Adds to `found` the colours of `image` (RGB32) that it lacks, in the
// order they first appear, row by row; false when they come to more than
// 256. Only a line with a colour not yet found is gone through pixel by
// pixel.
bool gatherColours(const picture::Image& image, ColourList& found);

// The place in `found` of every pixel of the line, which holds none but
// its colours, into `index`.
void indicesOf(const picture::Rgb* line, int width, const ColourList& found, std::uint32_t* index);

// The bits a pixel's index takes in a palette of `colours`: 1, 2, 4 or 8.
int bitsFor(std::size_t colours);

} // namespace imagefile
