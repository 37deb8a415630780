#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// A picture of the orbit made without a window. Left as they are, the
// options give the window's own picture, pixel for pixel; any other value
// draws that many steps of the same orbit, from that view, that much
// larger, or shaded by how often each pixel is visited.
struct renderrequest {
    static constexpr std::int64_t moststeps = 1'000'000'000'000;
    static constexpr double largestscale = 8;

    QString path;             // "-": standard output
    QByteArray format = "png";
    std::int64_t steps = 2'000'000;
    double theta = 0;         // the view angles, in degrees
    double phi = 0;
    double rho = 0;
    double scale = 1;         // pixels for every 15 twips
    bool density = false;
};

// Told every million steps or so how far the render has come, and once
// more before the file is put in place; answering false calls it off. The
// orbit is drawn on a thread of its own, and the calls made meanwhile come
// from there, one after another.
using renderprogress = std::function<bool(std::int64_t stepsdone, std::int64_t steps)>;

// Draws the picture that `request` asks for, both axes whole, the orbit,
// the marker and "end", and writes it. Returns an empty string, or what went
// wrong ("interrupted" when `progress` called it off). A failure leaves no
// file behind and an existing one as it was.
QString renderorbit(const renderrequest& request, const renderprogress& progress = {});
