#pragma once

#include "errors/checked.h"
#include "scan/lyapunovmap.h"
#include "scan/orbitdiagram.h"
#include "scan/search.h"
#include "scan/section.h"
#include "shading/densitystyle.h"

#include "picture/rgb.h"

#include <optional>
#include <string>
#include <vector>


namespace cli {

class GivenWords;

// A scan as the command line asks for it, checked whole before any work.
struct ScanLine {
    enum class Kind { OrbitDiagram, LyapunovMap, Assemble, Section, Search };

    Kind kind = Kind::OrbitDiagram;
    scan::OrbitDiagramRequest diagram;
    scan::LyapunovMapRequest lyapunov;
    scan::SectionRequest section;
    scan::SearchRequest search;
    std::string renderPath; // as the bytes of its name; empty: none
    std::string exportPath; // as the bytes of its name; empty: none
    std::vector<std::string> pieces; // of --assemble, as the bytes of their names
    bool legend = false;
    bool tiled = false; // --tile-range: a piece of the whole
    int threads = 0;    // 0: the cores
    shading::DensityStyle style; // of an orbit diagram's counts
    picture::Rgb background = picture::rgb(0, 0, 0); // opaque

    static constexpr std::int64_t defaultSteps = 10'000;
    static constexpr std::int64_t defaultSkip = 1'000;
    static constexpr std::int64_t defaultSectionSteps = 10'000'000;
    static constexpr int defaultWidth = 760;
    static constexpr int defaultHeight = 540;
};

// The scan that the line asks for, or why it is refused; nullopt where it
// asks for none, having checked that no option of a scan's is given.
std::optional<orbitplot::Checked<std::string, ScanLine>> scanAsked(const GivenWords& parser);

// Puts the line's map (--set, --map) into the scan, or says why the scan
// reaches members that cannot be walked safely.
orbitplot::Checked<std::string> checkScanMap(ScanLine& line, const orbit::MapParameters& map);

} // namespace cli
