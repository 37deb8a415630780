#pragma once

#include "safewrite.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>
#include <utility>
#include <vector>

namespace imagefile {

// A PNG written row by row into a file as its rows come, for a picture too
// large to hold whole: libpng takes each row, and what it makes goes on to
// the file a megabyte at a time. The rows are 8 bits a channel, with alpha
// where `alpha`, or 16 bits a channel where `sixteen`. Throws failure.
class pngstream {
public:
    using textchunks = std::vector<std::pair<QByteArray, QByteArray>>;

    // `path` names the file in messages.
    pngstream(streamedfile& file, const QByteArray& path, QSize size, bool alpha, bool sixteen,
              const textchunks& text);
    ~pngstream();
    pngstream(const pngstream&) = delete;
    pngstream& operator=(const pngstream&) = delete;

    // The next rows of the picture, as wide as it.
    void writerows(const QImage& rows);
    // After the last row.
    void finish();

    struct state;

private:
    void flush();

    streamedfile& file;
    std::unique_ptr<state> png;
};

} // namespace imagefile
