#pragma once

#include "projection.h"
#include "request.h"

#include "orbit/view.h"

#include <QSize>

#include <cstdint>

namespace render {

// A request resolved once, into what every part of a picture's drawing
// reads: its size, its view and the view's turned angles, the steps
// whose points it draws, and what each point carries. Only the placement is
// left, since a fit finds it by a walk of its own.
struct Plan {
    explicit Plan(const RenderRequest& wanted)
        : request(wanted), size(pictureSize(wanted)), view(viewOf(wanted)), turns(orbit::turnsOf(view)),
          drawn(drawnSteps(wanted)), carried(carriedBy(wanted))
    {
    }

    RenderRequest request;
    QSize size;
    orbit::ViewFields view;
    orbit::ViewTurns turns;
    std::int64_t drawn; // the steps whose points are drawn
    Carrying carried;
};

} // namespace render
