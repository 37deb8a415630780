/*
 * Drives the explorer window with key, mouse and wheel events and edits to its panels, and
 * compares what it shows with a fresh render of the request it reports. Frames arrive while the
 * event loop runs, so a test has to run the loop after a change before it looks: waitfor does so
 * until a condition holds, and settle in shownexplorer until frames stop coming. Then expectexact
 * renders shownRequest again and compares the pictures. Saved pictures, camera paths and exported
 * points are checked against values or files made without the window.
 */
#include "window/explorerwindow.h"
#include "window/lyapunovestimate.h"
#include "window/parameterpanel.h"
#include "window/viewpanel.h"

#include "animate/camerapath.h"
#include "analysis/analyseorbit.h"
#include "datafile/exportorbit.h"

#include "render/navigation.h"

#include "imagefile/formats.h"
#include "qimagepicture.h"
#include "render/recipe.h"
#include "render/renderorbit.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "renderedpicture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include <mutex>

namespace {

// Runs the event loop until `done` holds, or ten seconds have passed.
bool waitfor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    // If done holds on entry, no event is processed. It is asked on each pass, so it should be
    // quick and change nothing.
    while (!done() && timer.elapsed() < 10'000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked once more, so a condition met during the last pass counts even when the time ran out
    // in it.
    return done();
}

// An explorer shown, with its first frame.
struct shownexplorer {
    window::ExplorerWindow explorer;

    explicit shownexplorer(const render::RenderRequest& start = {}, bool fitted = true) : explorer(start, fitted)
    {
        explorer.resize(900, 600);
        explorer.show();
        // EXPECT and not ASSERT: ASSERT returns from the function it stands in, which a
        // constructor does not allow. A window that shows no frame in time is therefore reported,
        // and the test goes on.
        EXPECT_TRUE(waitfor([&] { return explorer.framesShown() > 0; }));
        settle();
    }

    // Until the frame of every change asked for is shown: no new one for
    // a while.
    void settle()
    {
        // No count of frames is -1, so at least one spell of 300 ms is waited. If the count goes
        // from 3 to 5 in a spell, another follows, and the wait ends when a whole spell leaves it
        // at 5. It relies on frames coming less than 300 ms apart and has no time limit, so an
        // orbit that keeps growing is awaited with waitfor instead.
        int seen = -1;
        while (seen != explorer.framesShown()) {
            seen = explorer.framesShown();
            QElapsedTimer quiet;
            quiet.start();
            while (quiet.elapsed() < 300)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }

    // Mouse and wheel events go to this widget, in its own coordinates; key events go to the
    // window itself.
    QWidget* view() { return explorer.centralWidget(); }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // sendEvent delivers at once, whatever has the focus, and does not take ownership, so the
        // event can live on the stack.
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&explorer, &press);
        settle();
    }

    // Presses at from, moves by the offset and releases, with positions in the view's pixels. The
    // events carry first the button that changed and then the buttons held: a move has no changed
    // button, and a release has none held. Swapping them would make the moves look like a pointer
    // passing with no button down.
    void drag(Qt::MouseButton button, QPoint from, QPoint by, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent press(QEvent::MouseButtonPress, from, view()->mapToGlobal(QPointF(from)), button, button,
                          modifiers);
        QApplication::sendEvent(view(), &press);
        // In steps, as a hand moves.
        for (int step = 1; step <= 4; ++step) {
            // Multiplied before it is divided, so the last step lands exactly on from + by. An
            // offset of 30 goes by 8, 15, 23 and 30, as QPoint rounds its division; the uneven
            // steps still add up to 30.
            const QPoint at = from + by * step / 4;
            QMouseEvent move(QEvent::MouseMove, at, view()->mapToGlobal(QPointF(at)), Qt::NoButton, button,
                             modifiers);
            QApplication::sendEvent(view(), &move);
        }
        const QPoint to = from + by;
        // Released where the last move ended, so the release adds no distance of its own.
        QMouseEvent release(QEvent::MouseButtonRelease, to, view()->mapToGlobal(QPointF(to)), button, Qt::NoButton,
                            modifiers);
        QApplication::sendEvent(view(), &release);
        settle();
    }

    // The frame shown is the picture that its request renders.
    void expectexact(const char* after)
    {
        // The event loop is not run between reading the request and comparing the frame, so the
        // two belong together. Call this after settling, when the request shown is the one last
        // asked for.
        const render::RenderRequest& shown = explorer.shownRequest();
        EXPECT_TRUE(explorer.frame() == testpicture::qImage(render::renderOrbit(shown))) << after;
        EXPECT_EQ(explorer.frame().size(), testpicture::qSize(render::pictureSize(shown))) << after;
        // A fit has been turned into a definite scale and pan by the time a frame is shown, so the
        // request renders the same picture again without fitting anew.
        EXPECT_FALSE(shown.fit) << after;
    }
};

// Fitted at the start; every gesture changes the view by what the controls
// say, and every frame, after each, is the exact picture of its request.
TEST(Explorer, TurnsZoomsAndPansByTheDocumentedAmounts)
{
    shownexplorer shown({.steps = 200'000});
    shown.expectexact("the start");
    // A copy, kept for the reset further down, which has to come back to this scale and pan.
    const render::RenderRequest fitted = shown.explorer.shownRequest();
    EXPECT_NE(fitted.scale, 1);

    shown.drag(Qt::LeftButton, {300, 300}, {40, -20});
    // Compared exactly, though the drag comes in four moves of (10, -5): together they must give
    // just what one move of (40, -20) would.
    EXPECT_EQ(shown.explorer.shownRequest().theta, 40 * window::ExplorerView::degreesPerPixel);
    EXPECT_EQ(shown.explorer.shownRequest().phi, -20 * window::ExplorerView::degreesPerPixel);
    // With Shift the 30 pixels downward go into rho; without it a vertical drag changes phi.
    shown.drag(Qt::LeftButton, {300, 300}, {0, 30}, Qt::ShiftModifier);
    EXPECT_EQ(shown.explorer.shownRequest().rho, 30 * window::ExplorerView::degreesPerPixel);
    shown.expectexact("drags");

    // The change in degrees expected of one key press: 5 for an arrow alone and 1 with Shift.
    struct keycase {
        int key;
        Qt::KeyboardModifiers modifiers;
        double theta, phi;
    };
    for (const keycase c : {keycase{Qt::Key_Right, Qt::NoModifier, 5, 0}, keycase{Qt::Key_Left, Qt::ShiftModifier, -1, 0},
                            keycase{Qt::Key_Down, Qt::NoModifier, 0, 5}, keycase{Qt::Key_Up, Qt::ShiftModifier, 0, -1}}) {
        // The drags have already turned the view, so a key is checked by the difference from a
        // copy taken just before it.
        const render::RenderRequest before = shown.explorer.shownRequest();
        shown.key(c.key, c.modifiers);
        EXPECT_DOUBLE_EQ(shown.explorer.shownRequest().theta, before.theta + c.theta) << c.key;
        EXPECT_DOUBLE_EQ(shown.explorer.shownRequest().phi, before.phi + c.phi) << c.key;
    }

    const double scale = shown.explorer.shownRequest().scale;
    shown.key(Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(shown.explorer.shownRequest().scale, scale * 1.25);
    // An angle of -240 is two wheel notches of 120, towards the user, and each divides the scale
    // by 1.25. After the one step up by the plus key the scale ends at 0.8 of where it began.
    QWheelEvent wheel(QPointF(100, 100), shown.view()->mapToGlobal(QPointF(100, 100)), {}, {0, -240}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(shown.view(), &wheel);
    // The wheel event is sent without the help of key or drag, which settle by themselves, so it
    // has to be done here.
    shown.settle();
    EXPECT_DOUBLE_EQ(shown.explorer.shownRequest().scale, scale * 1.25 / 1.25 / 1.25);
    // Read once the zooms are done, so that the drag's own (-30, 17) is what gets measured.
    const QPoint pan = testpicture::qPoint(shown.explorer.shownRequest().pan);
    shown.drag(Qt::RightButton, {200, 200}, {-30, 17});
    EXPECT_EQ(testpicture::qPoint(shown.explorer.shownRequest().pan), pan + QPoint(-30, 17));
    shown.expectexact("zooms and a pan");

    shown.key(Qt::Key_D);
    EXPECT_TRUE(shown.explorer.shownRequest().density);
    shown.expectexact("density");

    // Reset: the starting view, fitted again.
    shown.key(Qt::Key_R);
    EXPECT_EQ(shown.explorer.shownRequest().theta, 0);
    EXPECT_EQ(shown.explorer.shownRequest().rho, 0);
    EXPECT_FALSE(shown.explorer.shownRequest().density);
    // The window still has the size of the first fit, so fitting again must give the very same
    // scale and pan, not merely close ones.
    EXPECT_EQ(shown.explorer.shownRequest().scale, fitted.scale);
    EXPECT_EQ(shown.explorer.shownRequest().pan, fitted.pan);

    // Resized once moved, the view is kept and drawn at the new size.
    shown.key(Qt::Key_Right);
    // Taken after a key has moved the view: from then on a resize changes the size of the picture
    // but does not fit the scale again.
    const render::RenderRequest unresized = shown.explorer.shownRequest();
    shown.explorer.resize(640, 700);
    shown.settle();
    EXPECT_EQ(shown.explorer.shownRequest().scale, unresized.scale);
    EXPECT_NE(shown.explorer.shownRequest().size, unresized.size);
    shown.expectexact("a new size");
}

// The copied command is the request's; the picture saved is the bytes that
// --render writes of it.
TEST(Explorer, CopiesItsCommandAndSavesItsPicture)
{
    // The values differ from the plain view so that they can be seen in the command: theta as
    // --view 10,0,0 and the shading as --shade sqrt.
    render::RenderRequest start{.steps = 100'000, .theta = 10, .density = true};
    start.style.shade = shading::Shading::Sqrt;
    shownexplorer shown(start);
    const render::RenderRequest& request = shown.explorer.shownRequest();
    const QString command = shown.explorer.command();
    EXPECT_TRUE(command.startsWith(QStringLiteral("orbitplot --render orbit.png --steps 100000 --skip 0 --view 10,0,0 "
                                                  "--scale ")))
        << command.toStdString();
    // The fit decides the pan, and where it comes out as nothing the command may leave the option
    // out.
    EXPECT_TRUE(command.contains(QStringLiteral("--pan ")) || request.pan.isNull());
    // Nothing follows the shading, since the map is the default one; a changed map would add --set
    // at the end.
    EXPECT_TRUE(command.endsWith(QStringLiteral("--shade sqrt --gamma 1"))) << command.toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.png"));
    // An empty string means saved; otherwise the string tells why not, as for the unknown suffix
    // at the end of the test.
    EXPECT_EQ(shown.explorer.saveTo(path), QString());
    QImage rendered = testpicture::qImage(render::renderOrbit(request));
    // The saved file carries the software's name and the recipe as text. Without both on the
    // expected picture the bytes would differ even where the pixels agree.
    rendered.setText(QStringLiteral("Software"), QString::fromStdString(render::software()));
    rendered.setText(QString::fromLatin1(render::recipeKey), QString::fromStdString(render::recipeOf(request)));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(),
              QByteArray::fromStdString(imagefile::encode(testpicture::pictureOf(rendered), "png")));
    EXPECT_NE(shown.explorer.saveTo(dir.filePath(QStringLiteral("saved.nothing"))), QString());
}

// The views kept as key frames are the path file's: read back as --path
// reads it, each key frame is its view, every value exactly, and the
// path's frame at a key frame is that view.
TEST(Explorer, WritesItsKeyFramesAsACameraPath)
{
    const render::RenderRequest start{.steps = 20'000, .theta = 10, .scale = 0.5};
    shownexplorer shown(start);
    QTemporaryDir dir;
    const QString none = dir.filePath(QStringLiteral("none.path"));
    // With no view kept yet, the save gives a reason and must not leave a file behind.
    EXPECT_NE(shown.explorer.savePathTo(none), QString());
    EXPECT_FALSE(QFile::exists(none));
    // K keeps the view shown at that moment. The turns and the zoom that follow make the second
    // view differ from the first, which the checks below need in order to tell the two key frames
    // apart.
    shown.key(Qt::Key_K);
    shown.key(Qt::Key_Left);
    shown.key(Qt::Key_Up, Qt::ShiftModifier);
    shown.key(Qt::Key_Plus);
    shown.settle();
    shown.key(Qt::Key_K);
    const std::vector<render::RenderRequest> views = shown.explorer.keyFrames();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_NE(views[0].theta, views[1].theta);
    EXPECT_NE(views[0].scale, views[1].scale);
    const QString path = dir.filePath(QStringLiteral("flight.path"));
    ASSERT_EQ(shown.explorer.savePathTo(path), QString());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const std::string text = written.readAll().toStdString();
    animate::CameraPath read;
    // Frames count from 1, so two key frames lie at 1 and 1 + keyFrameSpacing, and the second is
    // also the last frame of the path.
    const int frames = 1 + window::ExplorerWindow::keyFrameSpacing;
    ASSERT_EQ(animate::readPath(text, "the path", start, frames, read), "") << text;
    ASSERT_EQ(read.keys.size(), 2u);
    for (std::size_t k = 0; k < views.size(); ++k) {
        SCOPED_TRACE(k);
        const animate::KeyFrame& key = read.keys[k];
        EXPECT_EQ(key.frame, 1 + int(k) * window::ExplorerWindow::keyFrameSpacing);
        // Compared for equality, so the numbers written in the file must have enough digits to
        // read back as the same doubles.
        EXPECT_EQ(key.theta, views[k].theta);
        EXPECT_EQ(key.phi, views[k].phi);
        EXPECT_EQ(key.rho, views[k].rho);
        EXPECT_EQ(key.panX, views[k].pan.x());
        EXPECT_EQ(key.panY, views[k].pan.y());
        // The path holds a zoom relative to the starting scale, not the scale itself: with a start
        // of 0.5, a view at 0.75 is written as 1.5.
        EXPECT_EQ(key.zoom, views[k].scale / start.scale);
        for (std::size_t i = 0; i < orbit::parameterNames.size(); ++i)
            EXPECT_EQ(orbit::parameterAt(key.map, i), orbit::parameterAt(views[k].map, i));
        const render::RenderRequest frame = animate::pathFrame(read, start, double(key.frame));
        EXPECT_EQ(frame.theta, views[k].theta);
        EXPECT_EQ(frame.phi, views[k].phi);
        EXPECT_EQ(frame.pan, views[k].pan);
    }
}

// Another member of the map's family is explored as it is drawn, and its
// command carries its parameters.
TEST(Explorer, CarriesTheMapItShows)
{
    render::RenderRequest start{.steps = 50'000};
    start.map.scalars.gain = 0.9;
    start.map.start.x = 0.1;
    shownexplorer shown(start);
    const render::RenderRequest& request = shown.explorer.shownRequest();
    EXPECT_TRUE(request.map == start.map);
    // Just the two changed parameters are listed; the others keep their defaults and are left out.
    EXPECT_TRUE(shown.explorer.command().endsWith(QStringLiteral(" --set gain=0.9,x0=0.1")))
        << shown.explorer.command().toStdString();
    EXPECT_TRUE(shown.explorer.frame() == testpicture::qImage(render::renderOrbit(request)));
    // The same request with the default map must give another picture, or the comparison above
    // would also pass if the map were ignored.
    render::RenderRequest standard = request;
    standard.map = {};
    EXPECT_FALSE(shown.explorer.frame() == testpicture::qImage(render::renderOrbit(standard)));
}

// An orbit too long to keep grows denser as it is drawn, each frame the
// picture of the steps drawn so far, which the status line tells.
TEST(Explorer, DrawsALongOrbitGrowingDenser)
{
    // Built directly and not through shownexplorer, whose settling would wait for the frames to
    // stop. The steps are no multiple of 8,000,000, so a frame of a whole number of such blocks is
    // one from before the end: 7 blocks make 56,000,000.
    window::ExplorerWindow explorer({.steps = 60'000'000, .scale = 0.5, .density = true}, false);
    explorer.resize(640, 480);
    explorer.show();
    ASSERT_TRUE(waitfor([&] { return explorer.framesShown() > 0; }));
    // A copy, since the steps of the request shown go on growing and the last check compares
    // against these.
    const render::RenderRequest first = explorer.shownRequest();
    EXPECT_LT(first.steps, 60'000'000);
    EXPECT_EQ(first.steps % 8'000'000, 0);
    EXPECT_TRUE(explorer.frame() == testpicture::qImage(render::renderOrbit(first)));
    ASSERT_TRUE(waitfor([&] { return explorer.shownRequest().steps > first.steps; }));
}

// A zoom keeps the point under the pointer where it is, to the pixel.
TEST(Explorer, ZoomsAboutThePointer)
{
    const render::RenderRequest before{.steps = 1000, .scale = 1.5, .size = {800, 600}, .pan = {13, -7}};
    for (const double factor : {1.25, 0.8, 3.0}) {
        const QPointF at(250, 410);
        const render::RenderRequest after = render::zoomed(before, factor, {at.x(), at.y()});
        const render::Placement was = render::centred(before, before.size);
        // centred gives the place of the origin in the picture and the scale, and with them a
        // pixel is turned back into twips, 15 to a pixel at scale 1.
        const render::Placement now = render::centred(after, after.size);
        // The twips under the pointer, before and after.
        const QPointF twipsbefore = (at - QPointF(testpicture::qPoint(was.origin))) * 15 / was.scale;
        const QPointF twipsafter = (at - QPointF(testpicture::qPoint(now.origin))) * 15 / now.scale;
        // The origin lies on a whole pixel, so the point may shift by up to one pixel, which is 15
        // / scale twips. Zoomed by 1.25 the scale is 1.875 and the tolerance 8 twips.
        EXPECT_NEAR(twipsafter.x(), twipsbefore.x(), 15 / now.scale) << factor;
        EXPECT_NEAR(twipsafter.y(), twipsbefore.y(), 15 / now.scale) << factor;
        EXPECT_DOUBLE_EQ(after.scale, 1.5 * factor);
    }
}

// Each parameter's slider has the default at its middle, to the bit, and
// reads back the place of every value it gives.
TEST(ParameterPanel, SlidersHoldTheDefaultsAndTheirOwnValues)
{
    const orbit::MapParameters defaults;
    for (std::size_t i = 0; i < orbit::parameterNames.size(); ++i) {
        // Positions run from 0 to twice sliderHalf. The middle must give the default exactly, or a
        // slider put back there would leave a slightly different orbit.
        EXPECT_EQ(window::ParameterPanel::valueAt(i, window::ParameterPanel::sliderHalf),
                  orbit::parameterAt(defaults, i))
            << orbit::parameterNames[i];
        // Every seventh place is tried. Rounding in valueAt must not carry positionOf to a
        // neighbouring place.
        for (int position = 0; position <= 2 * window::ParameterPanel::sliderHalf; position += 7)
            EXPECT_EQ(window::ParameterPanel::positionOf(i, window::ParameterPanel::valueAt(i, position)), position)
                << orbit::parameterNames[i] << " at " << position;
    }
}

// A slider moved, or an exact value entered, walks that member's orbit:
// the frame shown is the picture its request renders, and the request
// holds the value; values the command line would refuse change nothing.
TEST(ParameterPanel, EachParameterWalksItsMembersOrbit)
{
    shownexplorer shown({.steps = 40'000});
    auto* panel = shown.explorer.findChild<window::ParameterPanel*>();
    ASSERT_NE(panel, nullptr);
    // One change to a parameter, made either by its slider or by text in its field. The changes
    // are not undone between cases, so the last picture has all eight.
    struct Case {
        const char* name;
        int position;       // of the slider; or -1, the field's text
        const char* text;
    };
    const Case cases[] = {
        {"w11", 530, nullptr}, {"w23", 480, nullptr}, {"gain", 510, nullptr},     {"mix", 470, nullptr},
        {"zshift", 520, nullptr}, {"steepness", 490, nullptr}, {"x0", -1, "0x1p-3"}, {"z0", -1, "-0.05"},
    };
    for (const Case& each : cases) {
        const std::size_t index = *orbit::parameterIndex(each.name);
        const QString name = QString::fromLatin1(each.name);
        // Worked out by the same conversions a slider place or a text goes through, so the request
        // can be compared for equality: 0x1p-3, for instance, is exactly 0.125.
        const double wanted = each.position >= 0 ? window::ParameterPanel::valueAt(index, each.position)
                                                 : *orbit::readExact(each.text);
        if (each.position >= 0) {
            // Found by object name, the parameter's name with Slider or Field after it; another
            // name in the panel would give a null pointer here.
            auto* slider = panel->findChild<QSlider*>(name + QStringLiteral("Slider"));
            ASSERT_NE(slider, nullptr) << each.name;
            slider->setValue(each.position);
        } else {
            auto* field = panel->findChild<QLineEdit*>(name + QStringLiteral("Field"));
            ASSERT_NE(field, nullptr) << each.name;
            field->setText(QString::fromLatin1(each.text));
            // setText does not emit this signal, which normally comes with Enter or the loss of
            // focus, so it is emitted by hand.
            emit field->editingFinished();
        }
        // The steps are part of the condition, so that a frame with fewer steps than asked for
        // does not end the wait.
        ASSERT_TRUE(waitfor([&] {
            const render::RenderRequest& now = shown.explorer.shownRequest();
            return orbit::parameterAt(now.map, index) == wanted && now.steps == 40'000;
        })) << each.name;
        shown.settle();
        EXPECT_EQ(orbit::parameterAt(shown.explorer.shownRequest().map, index), wanted) << each.name;
        shown.expectexact(each.name);
        EXPECT_TRUE(shown.explorer.command().contains(QStringLiteral("%1=").arg(name)))
            << shown.explorer.command().toStdString();
    }

    const orbit::MapParameters before = shown.explorer.shownRequest().map;
    auto* steepness = panel->findChild<QLineEdit*>(QStringLiteral("steepnessField"));
    // Not a number, a finite number that is too large, infinity, a number beyond the range of a
    // double, and a hexadecimal prefix without digits.
    for (const char* refused : {"abc", "1e9", "inf", "1e400", "0x"}) {
        steepness->setText(QString::fromLatin1(refused));
        emit steepness->editingFinished();
        shown.settle();
        EXPECT_TRUE(shown.explorer.shownRequest().map == before) << refused;
        // The panel must hold the old map as well as the window, or the next edit would bring the
        // refused value along.
        EXPECT_TRUE(panel->map() == before) << refused;
    }

    auto* resetAll = panel->findChild<QAbstractButton*>(QStringLiteral("resetAll"));
    ASSERT_NE(resetAll, nullptr);
    resetAll->click();
    ASSERT_TRUE(waitfor([&] { return shown.explorer.shownRequest().map == orbit::MapParameters{}; }));
    shown.settle();
    shown.expectexact("reset");
}

// The status line's exponent is the largest of the orbit's spectrum, as
// the numbers give it, to the bit.
TEST(LyapunovEstimate, EndsAtTheAnalysisLargestExponent)
{
    for (const std::int64_t skip : {0, 1000}) {
        orbit::MapParameters map;
        map.scalars.gain = 0.9;
        // The callback may come on another thread, so last and whole are written and read under
        // this lock while the estimate runs.
        std::mutex guard;
        double last = 0;
        bool whole = false;
        {
            // Declared after the variables its callback refers to and in a block of its own, so it
            // is gone before last is read below without the lock.
            window::LyapunovEstimate estimate([&](double exponent, std::int64_t, bool all) {
                const std::lock_guard lock(guard);
                last = exponent;
                whole = all;
            });
            estimate.start(map, 300'000, skip);
            ASSERT_TRUE(waitfor([&] {
                // Held just for the look at whole and released between passes; held across the
                // wait, it would keep the callback from ever setting it.
                const std::lock_guard lock(guard);
                return whole;
            }));
        }
        const analysis::OrbitAnalysis numbers = analysis::analyseOrbit({.steps = 300'000, .skip = skip, .map = map});
        EXPECT_EQ(last, numbers.exponents[0]) << skip;
    }
}

// Each of the view panel's fields and options changes the request shown as
// its text says, exactly, and the frame is that request's picture; text a
// field does not take changes nothing.
TEST(ViewPanel, EachFieldSetsTheViewExactly)
{
    shownexplorer shown({.steps = 30'000});
    auto* panel = shown.explorer.findChild<window::ViewPanel*>();
    ASSERT_NE(panel, nullptr);
    struct Case {
        const char* field;
        const char* text;
        // Tells whether a request has the value that the text stands for: 0x1.8p+4 is 1.5 x 16 =
        // 24, and zoom is the scale itself, not a factor on the current one.
        std::function<bool(const render::RenderRequest&)> holds;
    };
    const Case cases[] = {
        {"theta", "12.5", [](const render::RenderRequest& r) { return r.theta == 12.5; }},
        {"phi", "0x1.8p+4", [](const render::RenderRequest& r) { return r.phi == 24; }},
        {"rho", "-7.25", [](const render::RenderRequest& r) { return r.rho == -7.25; }},
        {"zoom", "0.4", [](const render::RenderRequest& r) { return r.scale == 0.4; }},
        {"panX", "-31", [](const render::RenderRequest& r) { return r.pan.x() == -31; }},
        {"panY", "17", [](const render::RenderRequest& r) { return r.pan.y() == 17; }},
        {"background", "#102030", [](const render::RenderRequest& r) { return r.background == render::Background::rgb(0x10, 0x20, 0x30); }},
        {"gamma", "2.5", [](const render::RenderRequest& r) { return r.style.gamma == 2.5; }},
        {"steps", "20000", [](const render::RenderRequest& r) { return r.steps == 20'000; }},
    };
    for (const Case& each : cases) {
        auto* field = panel->findChild<QLineEdit*>(QString::fromLatin1(each.field));
        ASSERT_NE(field, nullptr) << each.field;
        field->setText(QString::fromLatin1(each.text));
        emit field->editingFinished();
        ASSERT_TRUE(waitfor([&] { return each.holds(shown.explorer.shownRequest()); })) << each.field;
        shown.settle();
        shown.expectexact(each.field);
    }
    auto* colours = panel->findChild<QComboBox*>(QStringLiteral("colours"));
    ASSERT_NE(colours, nullptr);
    colours->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which is kept for a choice made by the user, so it
    // is emitted here.
    emit colours->activated(2);
    ASSERT_TRUE(waitfor([&] { return shown.explorer.shownRequest().style.colours == &shading::colourMaps()[2]; }));
    shown.settle();
    // The test does not ask for density itself; it has to be on once colours are chosen.
    EXPECT_TRUE(shown.explorer.shownRequest().density);
    shown.expectexact("colours");
    EXPECT_TRUE(shown.explorer.command().contains(QStringLiteral("--colours ice")))
        << shown.explorer.command().toStdString();

    const render::RenderRequest before = shown.explorer.shownRequest();
    // Zoom must be above 0, a pan whole, steps at least 1, and gamma below 20; nan is no angle and
    // a word that names no background is refused. The first entry spells out std::pair so that the
    // list's type can be deduced.
    for (const auto& [field, text] : {std::pair{"zoom", "0"}, {"zoom", "-1"}, {"panX", "1.5"}, {"steps", "0"},
                                      {"gamma", "20"}, {"theta", "nan"}, {"background", "nothing"}}) {
        auto* edit = panel->findChild<QLineEdit*>(QString::fromLatin1(field));
        edit->setText(QString::fromLatin1(text));
        emit edit->editingFinished();
        shown.settle();
        const render::RenderRequest& now = shown.explorer.shownRequest();
        EXPECT_TRUE(now.scale == before.scale && now.pan == before.pan && now.steps == before.steps &&
                    now.style.gamma == before.style.gamma && now.theta == before.theta &&
                    now.background == before.background)
            << field << " " << text;
    }
}

// The points exported are those of the orbit, view and steps shown, as
// --export writes them; a name without a data format's suffix is refused.
TEST(Explorer, ExportsThePointsOfWhatItShows)
{
    render::RenderRequest start{.steps = 30'000, .skip = 100, .theta = 20, .phi = 10};
    start.map.scalars.gain = 0.9;
    shownexplorer shown(start);
    QTemporaryDir dir;
    for (const char* name : {"shown.csv", "shown.npy"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // An empty reason means success, so a flag of its own is needed to tell that the export
        // has reported at all.
        bool told = false;
        QString why;
        // The callback refers to locals of this pass, so the test waits for its call before going
        // on. They are read without a lock, so it has to be made on this thread.
        shown.explorer.exportTo(path, [&](const QString& because) {
            told = true;
            why = because;
        });
        ASSERT_TRUE(waitfor([&] { return told; })) << name;
        EXPECT_EQ(why, QString()) << name;
        // Keeps the suffix of the exported file, from which the format is looked up just below.
        const QString expected = dir.filePath(QStringLiteral("expected.") + QFileInfo(path).suffix());
        datafile::exportOrbit({.steps = 30'000, .skip = 100, .view = render::viewOf(start), .map = start.map},
                              *datafile::dataFormatNamed(QFileInfo(path).suffix().toStdString()),
                              QFile::encodeName(expected).toStdString());
        QFile made(path), wanted(expected);
        ASSERT_TRUE(made.open(QIODevice::ReadOnly) && wanted.open(QIODevice::ReadOnly));
        EXPECT_TRUE(made.readAll() == wanted.readAll()) << name;
    }
    bool told = false;
    QString why;
    // The refusal comes through the same callback. Whether it is called before exportTo returns or
    // later does not matter, as waitfor looks at told before it runs any events.
    shown.explorer.exportTo(dir.filePath(QStringLiteral("shown.txt")), [&](const QString& because) {
        told = true;
        why = because;
    });
    ASSERT_TRUE(waitfor([&] { return told; }));
    EXPECT_NE(why, QString());
}

} // namespace
