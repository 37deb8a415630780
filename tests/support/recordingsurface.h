#pragma once

#include "orbit/drawingsurface.h"
#include "orbit/eventpump.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A drawing surface that remembers every call, in order.
struct drawcall {
    enum class kind { line, point, text };
    kind what = kind::point;
    float x = 0, y = 0, x2 = 0, y2 = 0;
    std::optional<orbit::Colour> colour; // empty: the foreground colour
    std::string text;
};

class recordingsurface {
public:
    std::vector<drawcall> calls;

    void drawline(float x1, float y1, float x2, float y2, orbit::Colour c)
    {
        calls.push_back({drawcall::kind::line, x1, y1, x2, y2, c, {}});
    }
    void drawpoint(float x, float y, orbit::Colour c) { calls.push_back({drawcall::kind::point, x, y, 0, 0, c, {}}); }
    void drawpoint(float x, float y) { calls.push_back({drawcall::kind::point, x, y, 0, 0, std::nullopt, {}}); }
    void printtext(std::string_view text)
    {
        calls.push_back({drawcall::kind::text, 0, 0, 0, 0, std::nullopt, std::string(text)});
    }
};

// A pump that runs a script on chosen calls: call n is the pump before step n
// of the outermost run.
class scriptedpump : public orbit::EndingFlag {
public:
    std::function<void(long call)> script;
    long calls = 0;

    void pumpEvents()
    {
        ++calls;
        if (script)
            script(calls);
    }
};
