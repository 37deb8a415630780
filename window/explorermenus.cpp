/*
 * Builds the explorer's menu bar out of callbacks that the window supplies. Plain entries call one
 * callback each; the picture options instead hand `actions.change` a small function that takes a
 * request and returns it altered, so the menus hold no picture state of their own. The two panel
 * entries are the dock widgets' own toggle actions.
 */
#include "explorermenus.h"

#include "shading/colourmaps.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace window {

namespace {

// Adds one entry that calls `what` when chosen or when its keys are pressed. Empty `keys` leave it
// without a shortcut. `what` is copied into the connection and must not be empty, since calling an
// empty std::function throws.
QAction* entry(QMenu* menu, const QString& text, const QKeySequence& keys, const std::function<void()>& what)
{
    QAction* action = menu->addAction(text);
    action->setShortcut(keys);
    // Single keys too while a panel's field has the focus: a field takes
    // the keys it types.
    action->setShortcutContext(Qt::WindowShortcut);
    // With `menu` as the context object, the connection ends when the menu is destroyed.
    QObject::connect(action, &QAction::triggered, menu, [what] { what(); });
    return action;
}

} // namespace

// Both dock widgets in `actions` must be set, as they are dereferenced below. `actions` itself may
// go once this returns: the lambdas capture copies of it, not the reference.
void addExplorerMenus(QMainWindow& window, const ExplorerActions& actions)
{
    QMenuBar* bar = window.menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    entry(file, QStringLiteral("&Open a recipe picture..."), QKeySequence(Qt::CTRL | Qt::Key_O), actions.open);
    entry(file, QStringLiteral("&Save the picture..."), QKeySequence(Qt::CTRL | Qt::Key_S), actions.save);
    entry(file, QStringLiteral("&Export the orbit's points..."), QKeySequence(Qt::CTRL | Qt::Key_E), actions.exportData);
    entry(file, QStringLiteral("Add the view as a &key frame"), QKeySequence(Qt::Key_K), actions.addKeyFrame);
    entry(file, QStringLiteral("Save the camera &path..."), QKeySequence(Qt::CTRL | Qt::Key_K), actions.savePath);
    entry(file, QStringLiteral("&Copy the command"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
          actions.copyCommand);
    file->addSeparator();
    entry(file, QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), actions.quit);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    entry(edit, QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), actions.undo);
    entry(edit, QStringLiteral("&Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), actions.redo);

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    entry(view, QStringLiteral("&Density"), QKeySequence(Qt::Key_D), actions.density);
    // The toggle is decided from the request passed in when the change is applied, not from a
    // state remembered here. A request with another stereo layout goes to the anaglyph, and the
    // next choice goes to none.
    entry(view, QStringLiteral("&Anaglyph (red-cyan)"), QKeySequence(Qt::Key_A), [actions] {
        actions.change([](render::RenderRequest now) {
            now.stereo.layout = now.stereo.layout == render::StereoLayout::Anaglyph ? render::StereoLayout::None
                                                                                    : render::StereoLayout::Anaglyph;
            return now;
        });
    });
    QMenu* colours = view->addMenu(QStringLiteral("&Colour map"));
    for (const shading::ColourMap& map : shading::colourMaps()) {
        // This pointer ends up in the request's style, so the map table must outlive the menus and
        // the requests made from them.
        const shading::ColourMap* chosen = &map;
        // The name is passed with its length, as it need not end in a zero byte.
        entry(colours, QString::fromLatin1(map.name.data(), qsizetype(map.name.size())), {}, [actions, chosen] {
            actions.change([chosen](render::RenderRequest now) {
                now.style.colours = chosen;
                now.density = true;
                return now;
            });
        });
    }
    QMenu* shadeMenu = view->addMenu(QStringLiteral("S&hading"));
    // The order must be that of shading::Shading's enumerators: the index in this list is cast to
    // one below, so a name inserted or moved here alone would choose the wrong shading.
    const QStringList shades{QStringLiteral("log"), QStringLiteral("linear"), QStringLiteral("sqrt"),
                             QStringLiteral("eqhist")};
    for (int i = 0; i < shades.size(); ++i)
        entry(shadeMenu, shades[i], {}, [actions, i] {
            actions.change([i](render::RenderRequest now) {
                // One choice sets three things: the shading, colouring by visits, and density on.
                now.style.shade = shading::Shading(i);
                now.style.by = shading::Colouring::Visits;
                now.density = true;
                return now;
            });
        });
    QMenu* gamma = view->addMenu(QStringLiteral("&Gamma"));
    // QString::number drops needless zeros, so these read 0.5, 1, 1.5, 2 and 3.
    for (const double g : {0.5, 1.0, 1.5, 2.0, 3.0})
        entry(gamma, QString::number(g), {}, [actions, g] {
            actions.change([g](render::RenderRequest now) {
                now.style.gamma = g;
                return now;
            });
        });
    QMenu* background = view->addMenu(QStringLiteral("&Background"));
    const std::pair<QString, render::Background> backgrounds[] = {
        {QStringLiteral("black"), render::Background::black()},
        {QStringLiteral("white"), render::Background::rgb(255, 255, 255)},
        {QStringLiteral("transparent"), render::Background::transparent()}};
    // `name` and `colour` refer to the local array, so the inner lambdas take the colour by value.
    for (const auto& [name, colour] : backgrounds)
        entry(background, name, {}, [actions, colour] {
            actions.change([colour](render::RenderRequest now) {
                now.background = colour;
                return now;
            });
        });
    view->addSeparator();
    entry(view, QStringLiteral("&Fit the orbit"), QKeySequence(Qt::Key_F), actions.fit);
    entry(view, QStringLiteral("&Reset the view"), QKeySequence(Qt::Key_R), actions.reset);
    // The dock widget's own action carries a check mark that follows the panel, also when it is
    // closed by its title bar, which an entry made here would have to track itself.
    QAction* viewPanel = actions.view->toggleViewAction();
    viewPanel->setText(QStringLiteral("The &view panel"));
    viewPanel->setShortcut(QKeySequence(Qt::Key_F3));
    view->addAction(viewPanel);

    QMenu* map = bar->addMenu(QStringLiteral("&Map"));
    QAction* parameters = actions.parameters->toggleViewAction();
    parameters->setText(QStringLiteral("The &parameter panel"));
    parameters->setShortcut(QKeySequence(Qt::Key_F2));
    map->addAction(parameters);
    // F alone fits the orbit; with Ctrl it searches.
    entry(map, QStringLiteral("&Search nearby"), QKeySequence(Qt::CTRL | Qt::Key_F), actions.searchNearby);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    entry(help, QStringLiteral("The &controls"), QKeySequence(Qt::Key_F1), actions.controls);
    entry(help, QStringLiteral("&About orbitplot"), {}, actions.about);
}

} // namespace window
