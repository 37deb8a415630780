#pragma once

#include "files/warningsink.h"
#include "render/request.h"

#include <cstddef>
#include <functional>
#include <string>

namespace renderfile {

// How a picture is written around its drawing: the render's progress
// (whose throw calls it off), what is called once the file is complete,
// before it is put in place, where the new copy's warnings go, and what
// memory a limit leaves (0: none set), which decides the strips.
struct Writing {
    render::RenderProgress progress;
    std::function<void()> beforeCommit;
    files::WarningSink warn;
    std::size_t memoryLeft = 0;
};

// Draws `picture` into `path`, the bytes of a file's name ("-": standard
// output), in `format`, its software and recipe kept in it: in `strips`
// strips where asked (0: as its size and the memory left need), else
// whole. Throws what the render and the writing throw.
void writePicture(const render::RenderRequest& picture, int strips, const std::string& format, const std::string& path,
                  const Writing& writing);

} // namespace renderfile
