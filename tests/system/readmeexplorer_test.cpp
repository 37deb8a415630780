// README's screenshot of the explorer is the explorer as its caption says to
// open and move it: the picture in it, above the status line, is the
// window's own frame, pixel for pixel.
#include "window/explorerwindow.h"

#include "render/renderorbit.h"
#include "shading/colourmaps.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>

#include "renderedpicture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Runs the event loop until the whole orbit of `steps` is shown, at the
// view `theta`, `phi` where they are given, and no frame has come for a
// while: on a busy machine a walk's frames come slowly, and a drag's
// first frame may come after a quiet spell.
void settle(const window::ExplorerWindow& explorer, std::int64_t steps, std::optional<double> theta = {},
            std::optional<double> phi = {})
{
    const auto shown = [&] {
        const render::RenderRequest& request = explorer.shownRequest();
        return explorer.framesShown() > 0 && request.steps == steps && (!theta || request.theta == *theta) &&
               (!phi || request.phi == *phi);
    };
    QElapsedTimer waited;
    waited.start();
    while (!shown() && waited.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    int seen = -1;
    while (seen != explorer.framesShown()) {
        seen = explorer.framesShown();
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

TEST(ReadmeExplorer, IsTheExplorerItsCaptionTells)
{
    QFile readme(QStringLiteral(ORBITPLOT_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll()).simplified();
    ASSERT_TRUE(text.contains(QStringLiteral(
        "![The explorer](docs/explorer.png) *`orbitplot --explore --density --colours inferno --steps 10000000 --skip "
        "10000 --view 20,35,0 --scale 0.4675 --pan -43,24`, its picture 900 x 600 pixels, dragged 30 pixels to the right and 10 "
        "down.*")));

    render::RenderRequest start{
        .steps = 10'000'000, .skip = 10'000, .theta = 20, .phi = 35, .scale = 0.4675, .pan = {-43, 24}, .density = true};
    start.style.colours = shading::colourMapNamed("inferno");
    window::ExplorerWindow explorer(start, false);
    explorer.resize(900, 620);
    explorer.show();
    QWidget* view = explorer.centralWidget();
    // The status line's height is the platform font's.
    settle(explorer, start.steps);
    explorer.resize(900, 600 + explorer.height() - view->height());
    settle(explorer, start.steps);
    ASSERT_GT(explorer.framesShown(), 0);
    const QPoint from(450, 300), by(30, 10);
    QMouseEvent press(QEvent::MouseButtonPress, from, view->mapToGlobal(QPointF(from)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + by * step / 4;
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, from + by, view->mapToGlobal(QPointF(from + by)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &release);
    settle(explorer, start.steps, 35, 40);
    EXPECT_EQ(explorer.shownRequest().theta, 35);
    EXPECT_EQ(explorer.shownRequest().phi, 40);
    ASSERT_TRUE(explorer.frame() == testpicture::qImage(render::renderOrbit(explorer.shownRequest())));
    ASSERT_EQ(view->size(), QSize(900, 600));

    // The screenshot's picture is at its top left.
    const QImage screenshot = QImage(QStringLiteral(ORBITPLOT_SOURCE_DIR "/docs/explorer.png"));
    const QImage shown = screenshot.copy(QRect(QPoint(0, 0), view->size())).convertToFormat(QImage::Format_RGB32);
    if (screenshot.width() != 900 || screenshot.height() < 600 ||
        shown != explorer.frame().convertToFormat(QImage::Format_RGB32)) {
        // The window as it is, to look at or to put in docs/.
        explorer.grab().toImage().save(QStringLiteral(ORBITPLOT_BINARY_DIR "/readme-explorer.png"));
        ADD_FAILURE() << "docs/explorer.png is not the explorer its caption tells; the explorer is in "
                      << ORBITPLOT_BINARY_DIR << "/readme-explorer.png";
    }
}

} // namespace
