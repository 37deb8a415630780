#pragma once

// What the image module (orbitplot-images.so, which alone links Qt's image
// writers) offers the program, which loads it only for a format it does not
// write itself (BMP, JPEG, ICO, ...): a program that links Qt maps Qt at
// every start. Entries of C: no exception and no class of either side
// crosses.

#include <stddef.h>
#include <stdint.h>

extern "C" {

// A picture as the module reads it: its pixels where they lie, lines
// `bytesPerLine` apart, in `format` (picture::Format's value), its colour
// table for an indexed one, and its texts (Latin-1) in the order of their
// keys.
struct OrbitplotImagePicture {
    const uint8_t* bits;
    int width;
    int height;
    ptrdiff_t bytesPerLine;
    int format;
    const uint32_t* colours;
    int colourCount;
    const char* const* textKeys;
    const char* const* textValues;
    int textCount;
};

// The formats the module writes, lower case, each once, sorted, one space
// between each two; the module's own, never freed.
using OrbitplotImageFormats = const char* (*)();
inline constexpr char orbitplotImageFormatsName[] = "orbitplot_image_formats";

// `picture` in `format` (a name of the list): 0, with the bytes at *bytes
// and their count at *size, held by *held until it is given back through
// the free entry; else nothing to give back, and 2 where memory ran out,
// or 1 with why in `why` (one line, ended by a zero, at most whySize bytes
// in all).
using OrbitplotEncodeImage = int (*)(const OrbitplotImagePicture* picture, const char* format, void** held,
                                     const char** bytes, size_t* size, char* why, size_t whySize);
inline constexpr char orbitplotEncodeImageName[] = "orbitplot_encode_image";

using OrbitplotFreeImageBytes = void (*)(void* held);
inline constexpr char orbitplotFreeImageBytesName[] = "orbitplot_free_image_bytes";
}
