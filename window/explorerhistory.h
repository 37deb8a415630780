#pragma once

#include "render/request.h"

#include <optional>
#include <vector>

namespace window {

// The explorer's undo and redo over the views and maps shown: each change
// the user makes notes the picture it leaves; a run of changes of one kind
// (a drag, the moves of one slider) is one step back.
class ExplorerHistory {
public:
    // Kinds of change; a parameter's slider is parameterKind + its index.
    enum Kind { turnKind = -1, zoomKind = -2, panKind = -3, otherKind = -4, parameterKind = 0 };

    // Before a change of `kind`, from `now`.
    void note(const render::RenderRequest& now, int kind)
    {
        m_redo.clear();
        if (kind != otherKind && kind == m_lastKind && !m_undo.empty())
            return;
        m_undo.push_back(now);
        m_lastKind = kind;
    }
    // What to go back to from `now`, or nothing.
    std::optional<render::RenderRequest> undo(const render::RenderRequest& now)
    {
        return move(m_undo, m_redo, now);
    }
    std::optional<render::RenderRequest> redo(const render::RenderRequest& now)
    {
        return move(m_redo, m_undo, now);
    }

private:
    std::optional<render::RenderRequest> move(std::vector<render::RenderRequest>& from,
                                              std::vector<render::RenderRequest>& to, const render::RenderRequest& now)
    {
        m_lastKind = otherKind;
        if (from.empty())
            return std::nullopt;
        render::RenderRequest back = from.back();
        from.pop_back();
        to.push_back(now);
        return back;
    }

    std::vector<render::RenderRequest> m_undo;
    std::vector<render::RenderRequest> m_redo;
    int m_lastKind = otherKind;
};

} // namespace window
