#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace imagefile {

// The text a picture keeps under a key, exactly as it was written, no space
// changed (Qt's own reading folds them): in a PNG, its tEXt, zTXt or iTXt
// chunk before the image data; in a JPEG, its comment "key: text". The text
// is UTF-8 (a tEXt or zTXt chunk's Latin-1 made so).
struct KeptText {
    enum class Found { Text, None, Twice, Damaged };
    Found found = Found::None;
    std::string text;
};

// Where the picture is read from.
struct ByteSource {
    // Up to `size` bytes into `into`: how many, 0 at the end, less on a
    // failure.
    std::function<std::int64_t(char* into, std::int64_t size)> read;
    // Moves `size` bytes on without reading them, where the source can;
    // empty where it cannot (a pipe), and then they are read.
    std::function<bool(std::int64_t size)> seek;
};

// Reads from where `file` is, and stops at the picture's image data.
KeptText keptText(const ByteSource& file, std::string_view key);

} // namespace imagefile
