#pragma once

#include "projection.h"
#include "request.h"

#include "orbit/view.h"

#include "picture/geometry.h"

#include <cstdint>

namespace render {

// A request resolved once, into what every part of a picture's drawing
// reads, and what the program reads of a picture before it is drawn: its
// size and the window's frame in it, its view and the view's turned
// angles, the steps it skips and those whose points it draws, and what
// each point carries. Only the placement is left, since a fit finds it by
// a walk of its own.
struct Plan {
    explicit Plan(const RenderRequest& wanted)
        : request(wanted), size(pictureSize(wanted)), frame(frameSize(wanted.scale)), view(viewOf(wanted)),
          turns(orbit::turnsOf(view)), skipped(skippedSteps(wanted)), drawn(drawnSteps(wanted)),
          carried(carriedBy(wanted))
    {
    }

    RenderRequest request;
    picture::Size size;
    picture::Size frame; // the window's frame at the request's scale
    orbit::ViewFields view;
    orbit::ViewTurns turns;
    std::int64_t skipped; // never more than the steps
    std::int64_t drawn;   // the steps whose points are drawn
    Carrying carried;
};

} // namespace render
