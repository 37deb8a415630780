// Form1 on Qt's offscreen platform: real widgets and events, no display.
#include "window/form1.h"
#include "window/pictureview.h"

#include "render/renderorbit.h"
#include "orbitcomparison.h"
#include "testgeometry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "renderedpicture.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <functional>

namespace {

using namespace geometry;

bool hasforeground(const QImage& image)
{
    return count(image, white, markerarea) > 5;
}

QPushButton* buttonof(window::Form1& form, const char* name)
{
    return form.findChild<QPushButton*>(QString::fromLatin1(name));
}

// The picture of one undisturbed run, made once for the tests that compare.
const QImage& undisturbedrun()
{
    static const QImage picture = [] {
        window::Form1 form;
        buttonof(form, "Command1")->click();
        return window::pictureView(form.canvas().image()).copy();
    }();
    return picture;
}

class Window : public testing::Test {
protected:
    window::Form1 form;

    QPushButton* button(const char* name) { return buttonof(form, name); }
    QImage picture() { return window::pictureView(form.canvas().image()); }

    // Runs the event loop as the program does, with `script` started in it;
    // returns the program's exit status.
    int runprogram(const std::function<void()>& script)
    {
        form.showMaximized();
        QTimer::singleShot(0, script);
        return QApplication::exec();
    }

    // Calls `action` once the run in progress has pumped for `ms`.
    static void during(int ms, const std::function<void()>& action) { QTimer::singleShot(ms, action); }

    // Runs the program, clicks Start, and `ms` later ends it with `end`,
    // keeping the picture as it was then in `atend`; returns the status.
    int endduringrun(int ms, const std::function<void()>& end)
    {
        return runprogram([=, this] {
            during(ms, [=, this] {
                atend = picture().copy();
                end();
            });
            button("Command1")->click();
        });
    }
    QImage atend;

    // Accepts every message box as it appears, noting its text.
    void dismissmessages()
    {
        QObject::connect(&dismisser, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                reported += box->text();
                box->accept();
            }
        });
        dismisser.start(5);
    }
    QTimer dismisser;
    QString reported;
};

TEST_F(Window, HasTheButtonsAndPropertiesOfForm1)
{
    form.show();
    EXPECT_EQ(form.windowTitle(), "Form1");
    EXPECT_EQ(form.objectName(), "Form1");
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(form.size(), QSize(1547, 833));

    struct expected {
        const char* name;
        const char* caption;
        QRect geometry;
    };
    for (const expected& e : {expected{"Command1", "Start", {0, 0, 65, 41}},
                              expected{"Command2", "Stop", {64, 0, 65, 41}},
                              expected{"Command3", "Clear Screen", {128, 0, 97, 41}}}) {
        QPushButton* b = button(e.name);
        ASSERT_NE(b, nullptr) << e.name;
        EXPECT_EQ(b->text(), e.caption);
        EXPECT_EQ(b->geometry(), e.geometry) << e.name;
    }
    EXPECT_EQ(button("Command1")->nextInFocusChain(), button("Command2"));
    EXPECT_EQ(button("Command2")->nextInFocusChain(), button("Command3"));
    EXPECT_EQ(button("Command1")->palette().color(QPalette::Button), QColor(Qt::white));
    form.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), button("Command1"));

    for (const char* name : {"theta", "phi", "rho", "xoff", "yoff", "xscale", "yscale"}) {
        EXPECT_EQ(form.property(name).toDouble(), 0.0) << name;
        ASSERT_TRUE(form.setProperty(name, 1.5)) << name;
        EXPECT_EQ(form.property(name).toDouble(), 1.5) << name;
    }
    EXPECT_FALSE(form.property("nstep").isValid());
    EXPECT_FALSE(form.property("weight").isValid());
}

TEST_F(Window, StartDrawsAxesOrbitAndEndThenClearScreenErasesIt)
{
    EXPECT_EQ(count(picture(), black), long(picture().width()) * picture().height());
    button("Command1")->click();
    EXPECT_EQ(picture().pixel(axistop), green);
    EXPECT_EQ(picture().pixel(axisbottom), green);
    EXPECT_EQ(picture().pixel(300, 500), green);
    EXPECT_GT(count(picture(), red), 100'000);
    EXPECT_EQ(picture().pixel(marker), white);
    EXPECT_TRUE(hasforeground(picture()));
    EXPECT_DOUBLE_EQ(form.property("xscale").toDouble(), 8000);

    button("Command3")->click();
    EXPECT_EQ(count(picture(), black), long(picture().width()) * picture().height());
}

// The keys that press a desktop's focused button press these.
TEST_F(Window, ReturnEnterAndSpacePressTheFocusedButton)
{
    form.show();
    const auto press = [&](const char* name, Qt::Key key) {
        button(name)->setFocus();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QApplication::sendEvent(button(name), &down);
        QApplication::sendEvent(button(name), &up);
    };
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        press("Command1", key);
        EXPECT_GT(count(picture(), red), 100'000) << key;
        press("Command3", key);
        EXPECT_EQ(count(picture(), red), 0) << key;
    }
}

// The window draws the picture that --render draws, 40 pixels higher.
TEST_F(Window, DrawsThePictureOfARenderPixelForPixel)
{
    const QImage rendered = testpicture::qImage(render::renderOrbit({}));
    const QImage& shown = undisturbedrun();
    const orbitcomparison compared = compareorbits(shown, rendered, renderoffset);
    ASSERT_EQ(compared.differences, 0) << compared.first;
    EXPECT_GT(compared.shownred, 100'000);
    // Both axes whole in the render, under the orbit where it crosses them;
    // the marker.
    for (int x = 266; x <= 1333; ++x)
        ASSERT_TRUE(rendered.pixel(x, 540) == green || rendered.pixel(x, 540) == red) << x;
    for (int y = renderoffset - 34; y <= renderoffset + 1033; ++y)
        ASSERT_TRUE(rendered.pixel(800, y) == green || rendered.pixel(800, y) == red) << y;
    EXPECT_EQ(rendered.pixel(800, renderoffset - 35), black);
    EXPECT_EQ(rendered.pixel(800, renderoffset + 1034), black);
    EXPECT_EQ(rendered.pixel(marker + QPoint(0, renderoffset)), white);
}

TEST_F(Window, ClearScreenDuringARunErasesWhatIsDrawnAndTheRunCarriesOn)
{
    form.show();
    long redbeforeclear = -1;
    during(20, [&] {
        EXPECT_GT(count(picture(), green), 0);
        button("Command3")->click();
        redbeforeclear = 0;
    });
    button("Command1")->click();
    ASSERT_EQ(redbeforeclear, 0) << "the run ended before the clear";
    EXPECT_EQ(picture().pixel(axistop), black);
    EXPECT_EQ(picture().pixel(axisbottom), black);
    EXPECT_GT(count(picture(), red), 10'000);
    EXPECT_TRUE(hasforeground(picture()));
}

struct nestingcase {
    const char* name;
    int clicks;      // during the first run, each inside the run the one before began
    int clicksperms;
    bool clearamong; // a Clear Screen in the middle of them
    friend void PrintTo(const nestingcase& c, std::ostream* os) { *os << c.name; }
};

class Nesting : public Window, public testing::WithParamInterface<nestingcase> {};

// However many Starts nest, the picture is the one of a single run, and a
// Clear Screen among them is handled there, between two of their steps.
TEST_P(Nesting, StartsDuringARunLeaveTheOnePicture)
{
    const nestingcase& c = GetParam();
    form.show();
    int handled = 0;
    QObject::connect(button("Command1"), &QPushButton::clicked, [&] { ++handled; });
    // Each click a timer of its own: a timer fires in the pump of the run
    // that the one before it started. (Posted events would not do: Qt hands
    // those out one at a time from the outermost loop, so each run would
    // finish before the next began.)
    for (int i = 0; i < c.clicks; ++i)
        during(20 + i / c.clicksperms, [&] { button("Command1")->click(); });
    long redafterclear = -1;
    int handledatclear = -1;
    if (c.clearamong)
        during(20 + c.clicks / c.clicksperms / 2, [&] {
            button("Command3")->click();
            redafterclear = count(picture(), red);
            handledatclear = handled;
        });
    button("Command1")->click();
    EXPECT_EQ(handled, c.clicks + 1) << "every click was handled inside the first run";
    if (c.clearamong) {
        EXPECT_EQ(redafterclear, 0);
        EXPECT_GT(handledatclear, 1);
        EXPECT_LT(handledatclear, c.clicks + 1) << "the clear waited for the clicks";
    }
    EXPECT_EQ(picture(), undisturbedrun());
}

INSTANTIATE_TEST_SUITE_P(Clicks, Nesting,
                         testing::Values(nestingcase{"one", 1, 1, false}, nestingcase{"four_hundred", 400, 1, false},
                                         nestingcase{"four_thousand_and_a_clear", 4000, 2, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(Window, StopDuringARunEndsTheProgramAndDrawsNothingMore)
{
    EXPECT_EQ(endduringrun(20, [&] { button("Command2")->click(); }), 0);
    EXPECT_EQ(picture(), atend);
    EXPECT_FALSE(hasforeground(picture()));
}

TEST_F(Window, StopDuringNestedRunsEndsEveryRunAndDrawsNothingMore)
{
    during(10, [&] { button("Command1")->click(); });
    EXPECT_EQ(endduringrun(30, [&] { button("Command2")->click(); }), 0);
    EXPECT_EQ(picture(), atend);
    EXPECT_FALSE(hasforeground(picture()));
}

TEST_F(Window, ClosingTheWindowDuringARunEndsTheProgram)
{
    EXPECT_EQ(endduringrun(20, [&] { form.close(); }), 0);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(picture(), atend);
}

// Another member of the map's family: the window draws the picture that
// --render draws of it, and a member whose orbit leaves the double range
// ends in the fault and its step, as any fault of a run does.
TEST(MemberWindow, DrawsThePictureOfItsRender)
{
    render::RenderRequest request;
    request.map.scalars.gain = 0.9;
    request.map.start.x = 0.1;
    window::Form1 form(nullptr, request.map);
    buttonof(form, "Command1")->click();
    const orbitcomparison compared = compareorbits(window::pictureView(form.canvas().image()), testpicture::qImage(render::renderOrbit(request)), renderoffset);
    ASSERT_EQ(compared.differences, 0) << compared.first;
    EXPECT_GT(compared.shownred, 100'000);
    const orbitcomparison standard = compareorbits(window::pictureView(form.canvas().image()), testpicture::qImage(render::renderOrbit({})), renderoffset);
    EXPECT_GT(standard.differences, 0);
}

TEST(MemberWindow, ADivergingMemberEndsInItsFault)
{
    orbit::MapParameters map;
    map.scalars.gain = 1e6;
    window::Form1 form(nullptr, map);
    QString reported;
    QTimer dismisser;
    QObject::connect(&dismisser, &QTimer::timeout, [&reported] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            reported += box->text();
            box->accept();
        }
    });
    dismisser.start(5);
    form.showMaximized();
    QTimer::singleShot(0, [&form] { buttonof(form, "Command1")->click(); });
    EXPECT_EQ(QApplication::exec(), 1);
    EXPECT_TRUE(reported.contains("Run-time error in step 5: floating-point overflow")) << reported.toStdString();
}

TEST_F(Window, FatalErrorIsReportedAndEndsTheProgramWithFailure)
{
    dismissmessages();
    QImage atfault;
    const int status = runprogram([&] {
        during(20, [&] {
            form.setProperty("xscale", 1e300);
            atfault = picture().copy();
        });
        button("Command1")->click();
    });
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(reported.contains("overflow")) << reported.toStdString();
    EXPECT_EQ(picture(), atfault);
}

} // namespace
