#pragma once

#include "palettecolours.h"
#include "palettewriter.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <deque>
#include <future>
#include <optional>
#include <vector>

namespace imagefile {

// A palette PNG gathered strip by strip, for a picture too large to hold
// whole. Its palette must come before its pixels, and is known only once
// every strip is in: so each strip is kept as the indices of its pixels'
// colours, deflated in memory (a picture of the orbit is mostly background,
// which deflates to next to nothing), and the file is written after the
// last. It is the same bytes as palettepng's of the picture whole.
//
// Each strip is indexed by its own colours, in the order they first appear
// in it, on a thread of its own (up to `threads` at once); the picture's
// palette is theirs one after another, each colour where it first
// appears, and the indices are mapped to it as the file is written.
class palettestrips {
public:
    palettestrips(QSize size, int threads);
    ~palettestrips();
    palettestrips(const palettestrips&) = delete;
    palettestrips& operator=(const palettestrips&) = delete;

    // The next strip, as wide as the picture and opaque; false once the
    // strips' colours are known to come to more than 256 (and then
    // nothing more is kept). Throws std::bad_alloc.
    bool add(const QImage& strip);

    // The PNG, once every row is in; false, writing nothing, where the
    // picture has more than 256 colours. Throws files::WriteError.
    bool write(const textchunks& text, const bytesink& sink);

    struct keptstrip {
        int rows = 0;
        colourlist colours;  // the strip's own
        QByteArray deflated; // one byte an index into them, row after row
    };

private:
    // Waits for the oldest strip in hand.
    void collect();

    QSize size;
    int threads;
    bool toomany = false;
    std::vector<keptstrip> strips;
    std::deque<std::future<std::optional<keptstrip>>> inhand;
};

} // namespace imagefile
