#pragma once

#include "orbit/point3.h"

#include <cstdint>
#include <functional>
#include <string>

namespace datafile {

// The orbit's states as a point cloud, a vertex a step, for ParaView,
// MeshLab, Blender and the like:
//   ply  binary little-endian PLY: a vertex element of float64 x, y and z,
//        and where the points are coloured, uchar red, green and blue
//   vtk  legacy VTK polydata, binary and so big-endian as that format
//        holds it: POINTS of doubles, then VERTICES, a cell of one point
//        for each
enum class PointColouring { None, Depth, Time };

// How a .ply's points are coloured: by where each lies between the least
// and the greatest depth of all the points written (the coordinate that
// the view drops), or between the first step written and the last; the
// colour at that place, 0xrrggbb.
struct PointColours {
    PointColouring by = PointColouring::None;
    std::function<std::uint32_t(double t)> colourAt;
};

// A .vtk's cells are counted in 32-bit numbers: two a point.
inline constexpr std::int64_t mostVtkPoints = 1'073'741'823;

std::string plyHeader(std::int64_t points, bool coloured);
std::string vtkHeader(std::int64_t points);
// What follows a .vtk's points: the cells, one for each.
std::string vtkCellsHeader(std::int64_t points);

void appendPlyPoint(std::string& out, const orbit::Point3& state);
void appendPlyColour(std::string& out, std::uint32_t colour);
void appendVtkPoint(std::string& out, const orbit::Point3& state);
void appendVtkCell(std::string& out, std::int64_t point);

} // namespace datafile
