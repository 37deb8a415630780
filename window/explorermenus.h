#pragma once

#include "render/request.h"

#include <QKeySequence>
#include <QString>

#include <functional>

class QDockWidget;
class QMainWindow;

namespace window {

// What the explorer's menus do.
struct ExplorerActions {
    using Change = std::function<render::RenderRequest(render::RenderRequest now)>;
    std::function<void()> open, save, exportData, copyCommand, quit;
    std::function<void()> addKeyFrame, savePath; // a camera path of the views shown
    std::function<void()> undo, redo;
    std::function<void()> density, fit, reset;
    std::function<void(const Change&)> change; // a picture option
    std::function<void()> searchNearby; // members near the map, found on another thread
    std::function<void()> controls, about;
    QDockWidget* parameters = nullptr;
    QDockWidget* view = nullptr;
};

// The explorer's menu bar: File, Edit, View, Map and Help, every entry
// with its shortcut beside it.
void addExplorerMenus(QMainWindow& window, const ExplorerActions& actions);

} // namespace window
