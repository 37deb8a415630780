#pragma once

#include "palettecolours.h"
#include "palettewriter.h"

#include "picture/image.h"

#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace imagefile {

// A palette PNG gathered strip by strip, for a picture too large to hold
// whole. Its palette must come before its pixels, and is known only once
// every strip is in: so each strip is kept as the indices of its pixels'
// colours, deflated in memory (a picture of the orbit is mostly background,
// which deflates to next to nothing), and the file is written after the
// last. It is the same bytes as palettePng's of the picture whole.
//
// Each strip is indexed by its own colours, in the order they first appear
// in it, on a thread of its own (up to `threads` at once); the picture's
// palette is theirs one after another, each colour where it first
// appears, and the indices are mapped to it as the file is written.
class PaletteStrips {
public:
    PaletteStrips(picture::Size size, int threads);
    ~PaletteStrips();
    PaletteStrips(const PaletteStrips&) = delete;
    PaletteStrips& operator=(const PaletteStrips&) = delete;

    // The next strip, as wide as the picture and opaque; false once the
    // strips' colours are known to come to more than 256 (and then
    // nothing more is kept). Where the strip's pixels are not its own
    // (picture::Image::over), `owner` holds them, and is kept until they
    // are indexed. Throws std::bad_alloc.
    bool add(const picture::Image& strip, std::shared_ptr<const void> owner = {});

    // The PNG, once every row is in; false, writing nothing, where the
    // picture has more than 256 colours. Throws files::WriteError.
    bool write(const TextChunks& text, const ByteSink& sink);

    struct KeptStrip {
        int rows = 0;
        ColourList colours;  // the strip's own
        std::string deflated; // one byte an index into them, row after row
    };

private:
    // Waits for the oldest strip in hand.
    void collect();

    picture::Size m_size;
    int m_threads;
    bool m_tooMany = false;
    std::vector<KeptStrip> m_strips;
    std::deque<std::future<std::optional<KeptStrip>>> m_inHand;
};

} // namespace imagefile
