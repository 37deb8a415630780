// Form1 on Qt's offscreen platform: real widgets and events, no display.
#include "canvasimage.h"
#include "canvaswidget.h"
#include "form1.h"
#include "largepageimage.h"
#include "palettepng.h"
#include "renderorbit.h"

#include "orbit/runtimefault.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// qRgb sets alpha to 255, and pixel() gives the same alpha for an RGB32 image, so these constants
// can be compared with == directly.
constexpr QRgb red = qRgb(250, 0, 0);
constexpr QRgb green = qRgb(50, 210, 0);
constexpr QRgb black = qRgb(0, 0, 0);

// Pixels of the picture, at 15 twips a pixel.
constexpr QPoint crossing{800, 500};         // (12000, 7500)
// 200 / 15 = 13.3 and 7000 / 15 = 466.7, both rounded down.
constexpr QPoint marker{13, 466};            // (200, 7000)
constexpr QPoint axistop{800, 10};           // vertical axis, above the orbit
constexpr QPoint axisbottom{800, 1020};      // vertical axis, below the orbit
constexpr QRect markerarea{13, 466, 40, 30}; // the marker and "end"

// Counts exact matches of `rgb`. The default null rectangle stands for the whole image; another
// `area` has to lie inside the image, since pixel() is called without a bounds check. QRect's
// bottom() and right() are the last row and column inside, hence the <=.
long count(const QImage& image, QRgb rgb, QRect area = {})
{
    if (area.isNull())
        area = image.rect();
    long n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) == rgb;
    return n;
}

// The marker is a single pixel, so more than five white ones mean that the text beside it was
// printed too.
bool hasforeground(const QImage& image)
{
    return count(image, qRgb(255, 255, 255), markerarea) > 5;
}

class Window : public testing::Test {
protected:
    // Googletest builds a new fixture for each test, so a test starts with an unused form and a
    // black picture. main() has to have made the QApplication first.
    Form1 form;

    // Finds by object name and gives null where there is none; the tests that click the result at
    // once rely on the name being right.
    QPushButton* button(const char* name) { return form.findChild<QPushButton*>(QString::fromLatin1(name)); }
    // A reference to the live picture, which changes as a run draws. A test that needs the pixels
    // of one moment has to take a copy().
    const QImage& picture() const { return form.canvas().image(); }

    // Runs the event loop as the program does, with `script` started in it;
    // returns the program's exit status.
    int runprogram(const std::function<void()>& script)
    {
        // The script is queued rather than called, so it starts inside exec(). A request to quit
        // made before exec() would have no loop to end, and its status would be lost.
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
        // `ms` and `end` are captured by value, since the lambda runs later, from the event loop.
        // The inner timer copies the picture before it calls `end`, so whatever is drawn after
        // `end` makes picture() differ from `atend`.
        return runprogram([=, this] {
            during(ms, [=, this] {
                atend = picture().copy();
                end();
            });
            // click() returns only when the run is over, so the timer above has to be set before
            // it.
            button("Command1")->click();
        });
    }
    // Stays a null image if the timer of endduringrun() never fires, and then the comparison with
    // the picture fails.
    QImage atend;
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
    // Neighbouring buttons share one pixel column: the first covers x 0 to 64 and the second
    // starts at 64. The last ends at 128 + 97 = 225.
    for (const expected& e : {expected{"Command1", "Start", {0, 0, 65, 41}},
                              expected{"Command2", "Stop", {64, 0, 65, 41}},
                              expected{"Command3", "Clear Screen", {128, 0, 97, 41}}}) {
        QPushButton* b = button(e.name);
        // An assertion that leaves the test, because the next lines dereference the pointer.
        ASSERT_NE(b, nullptr) << e.name;
        EXPECT_EQ(b->text(), e.caption);
        EXPECT_EQ(b->geometry(), e.geometry) << e.name;
    }
    EXPECT_EQ(button("Command1")->nextInFocusChain(), button("Command2"));
    EXPECT_EQ(button("Command2")->nextInFocusChain(), button("Command3"));
    EXPECT_EQ(button("Command1")->palette().color(QPalette::Button), QColor(Qt::white));
    // A focus widget is reported only for an active window, so the activation has to be processed
    // before the check.
    form.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), button("Command1"));

    for (const char* name : {"theta", "phi", "rho", "xoff", "yoff", "xscale", "yscale"}) {
        EXPECT_EQ(form.property(name).toDouble(), 0.0) << name;
        // setProperty() returns true only for a property that the class declares. For an unknown
        // name it would add a dynamic property and return false, so this tells the two apart.
        ASSERT_TRUE(form.setProperty(name, 1.5)) << name;
        EXPECT_EQ(form.property(name).toDouble(), 1.5) << name;
    }
    // property() gives an invalid QVariant for a name that the object does not have, which shows
    // that these two are not exposed.
    EXPECT_FALSE(form.property("nstep").isValid());
    EXPECT_FALSE(form.property("weight").isValid());
}

TEST_F(Window, StartDrawsAxesOrbitAndEndThenClearScreenErasesIt)
{
    EXPECT_EQ(count(picture(), black), long(picture().width()) * picture().height());
    // No event loop runs here. The run takes place inside click(), so the finished picture can be
    // read on the next line.
    button("Command1")->click();
    EXPECT_EQ(picture().pixel(axistop), green);
    EXPECT_EQ(picture().pixel(axisbottom), green);
    // A point of the horizontal axis, row 7500 / 15 = 500, where the orbit does not cover it.
    EXPECT_EQ(picture().pixel(300, 500), green);
    EXPECT_GT(count(picture(), red), 100'000);
    EXPECT_EQ(picture().pixel(marker), qRgb(255, 255, 255));
    EXPECT_TRUE(hasforeground(picture()));
    // The properties start at 0, so this value was set by the run: one unit is 8000 twips, or
    // 533.3 pixels.
    EXPECT_DOUBLE_EQ(form.property("xscale").toDouble(), 8000);

    button("Command3")->click();
    EXPECT_EQ(count(picture(), black), long(picture().width()) * picture().height());
}

TEST_F(Window, ClearScreenDuringARunErasesWhatIsDrawnAndTheRunCarriesOn)
{
    form.show();
    // Doubles as a flag: it stays -1 unless the timer fires while the run is still going.
    long redbeforeclear = -1;
    during(20, [&] {
        EXPECT_GT(count(picture(), green), 0);
        button("Command3")->click();
        redbeforeclear = 0;
    });
    button("Command1")->click();
    ASSERT_EQ(redbeforeclear, 0) << "the run ended before the clear";
    // The run draws the axes at its start and not again, so after a clear they stay away, while
    // later points and the end text still appear.
    EXPECT_EQ(picture().pixel(axistop), black);
    EXPECT_EQ(picture().pixel(axisbottom), black);
    // A lower bound than the 100'000 of a whole run, as the points drawn before the clear are
    // gone.
    EXPECT_GT(count(picture(), red), 10'000);
    EXPECT_TRUE(hasforeground(picture()));
}

TEST_F(Window, StartDuringARunNestsAndLeavesTheOnePicture)
{
    // A second form whose run nobody interrupts gives the picture to compare with.
    Form1 reference;
    reference.findChild<QPushButton*>("Command1")->click();

    form.show();
    bool nested = false;
    during(20, [&] {
        nested = true;
        button("Command1")->click();
    });
    button("Command1")->click();
    // The event loop is not entered here except by the run itself, so a set flag means that the
    // second Start was clicked inside the first run.
    ASSERT_TRUE(nested);
    EXPECT_EQ(picture(), reference.canvas().image());
}

TEST_F(Window, BurstOfStartClicksNestsFourHundredRunsAndLeavesTheOnePicture)
{
    Form1 reference;
    reference.findChild<QPushButton*>("Command1")->click();

    form.show();
    int clicks = 0;
    // Counts the clicks separately from what the form does with them: 400 from the timers and the
    // one made directly below, 401 in all.
    QObject::connect(button("Command1"), &QPushButton::clicked, [&] { ++clicks; });
    // One click a millisecond, each a timer of its own: a timer fires in
    // the pump of the run that the one before it started. (Posted events
    // would not do: Qt hands those out one at a time from the outermost
    // loop, so each run would finish before the next began.)
    for (int i = 0; i < 400; ++i)
        during(20 + i, [&] { button("Command1")->click(); });
    button("Command1")->click();
    // Every click was handled inside the first run.
    EXPECT_EQ(clicks, 401);
    EXPECT_EQ(picture(), reference.canvas().image());
}

// Thousands of clicks, each inside the run that the one before began; a
// Clear Screen in the middle of them is answered at once.
TEST_F(Window, ThousandsOfNestedStartsLeaveTheOnePicture)
{
    Form1 reference;
    reference.findChild<QPushButton*>("Command1")->click();

    form.show();
    constexpr int clicks = 4000;
    int handled = 0;
    QObject::connect(button("Command1"), &QPushButton::clicked, [&] { ++handled; });
    // Two clicks fall on each millisecond, as i / 2 drops the remainder: delays run from 20 to 20
    // + 3999 / 2 = 2019 ms.
    for (int i = 0; i < clicks; ++i)
        during(20 + i / 2, [&] { button("Command1")->click(); });
    long redafterclear = -1;
    // Set for 20 + 1000 = 1020 ms, halfway through the clicks. The reds are counted in the same
    // callback, before a run can draw again, so 0 shows that the clear took effect at once.
    during(20 + clicks / 4, [&] {
        button("Command3")->click();
        redafterclear = count(picture(), red);
    });
    button("Command1")->click();
    EXPECT_EQ(handled, clicks + 1);
    EXPECT_EQ(redafterclear, 0);
    // The clear leaves no trace in the end, because the starts that come after it draw the whole
    // picture again.
    EXPECT_EQ(picture(), reference.canvas().image());
}

// Moved to a screen of twice the density: the picture is stretched to it
// at once, and the next run draws in the new screen's own pixels.
TEST_F(Window, ANewPixelRatioKeepsThePictureAndTheNextRunDrawsAtIt)
{
    button("Command1")->click();
    const QImage before = picture().copy();
    ASSERT_EQ(before.pixel(300, 500), green);
    auto* surface = form.findChild<canvaswidget*>();
    ASSERT_NE(surface, nullptr);

    surface->setpixelratio(2);
    // With integer division this is 44800 / 15 + 2 = 2988 by 31000 / 15 + 2 = 2068 pixels.
    ASSERT_EQ(picture().size(), QSize(22400 * 2 / 15 + 2, 15500 * 2 / 15 + 2));
    long kept = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) == red) {
                // Each old pixel becomes a block of two by two, and this reads the block's lower
                // right corner: old (300, 500) covers 600 to 601 and 1000 to 1001.
                ASSERT_EQ(picture().pixel(2 * x + 1, 2 * y + 1), red) << x << "," << y;
                ++kept;
            }
    EXPECT_GT(kept, 100'000);

    button("Command3")->click();
    button("Command1")->click();
    // At two pixels to 15 twips the horizontal axis, at 7500 twips, is row 1000, and the row above
    // it stays black. The vertical axis, at 12000 twips, is column 1600.
    EXPECT_EQ(picture().pixel(600, 1000), green);
    EXPECT_EQ(picture().pixel(600, 999), black);
    EXPECT_EQ(picture().pixel(1600, 2050), green);
    // An old pixel covers four new ones, so the new run has to fill more than two of the four on
    // average.
    EXPECT_GT(count(picture(), red), 2 * kept) << "no more detail than before";
}

TEST_F(Window, StopDuringARunEndsTheProgramAndDrawsNothingMore)
{
    EXPECT_EQ(endduringrun(20, [&] { button("Command2")->click(); }), 0);
    // Compares with the copy taken just before Stop was clicked, so a single point drawn
    // afterwards fails the test.
    EXPECT_EQ(picture(), atend);
    EXPECT_FALSE(hasforeground(picture()));
}

TEST_F(Window, StopDuringNestedRunsEndsEveryRunAndDrawsNothingMore)
{
    // Puts a second Start at about 10 ms, ahead of the Stop that comes 30 ms after the script's
    // own Start, so that one run lies inside the other when Stop is clicked.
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

TEST_F(Window, FatalErrorIsReportedAndEndsTheProgramWithFailure)
{
    QString reported;
    // A modal message box holds up the code that shows it but runs an event loop of its own, in
    // which this timer still fires. It looks every 5 ms for the box, keeps its text and accepts
    // it; without that the test would hang.
    QTimer dismisser;
    QObject::connect(&dismisser, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            reported = box->text();
            box->accept();
        }
    });
    dismisser.start(5);
    QImage atfault;
    const int status = runprogram([&] {
        during(20, [&] {
            // Far above the largest float, about 3.4e38, and the canvas takes its coordinates as
            // floats. The fault comes only because the run in progress reads the property again.
            form.setProperty("xscale", 1e300);
            // Copied in the same callback, before the run goes on, so the later comparison shows
            // that the faulty point left no mark.
            atfault = picture().copy();
        });
        button("Command1")->click();
    });
    EXPECT_NE(status, 0);
    EXPECT_TRUE(reported.contains("overflow")) << reported.toStdString();
    EXPECT_EQ(picture(), atfault);
}

// An image in memory of our own, small or in large pages, lays out its
// lines as Qt's own does, is written into, and is shared and copied on
// writing like any image.
TEST(LargePageImage, BehavesAsAnImageOfQtsOwn)
{
    // The sizes go from a single pixel to 2048 x 1024, exactly 8 MiB in RGB32. At 37 pixels wide a
    // grey line has 37 bytes, which Qt pads to 40, so the line length is worth comparing.
    for (const QSize size : {QSize(1, 1), QSize(37, 23), QSize(1521, 1081), QSize(2048, 1024)})
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_Grayscale8}) {
            QImage image = largepageimage(size, format);
            ASSERT_FALSE(image.isNull()) << size.width() << " x " << size.height();
            const QImage plain(size, format);
            EXPECT_EQ(image.size(), size);
            EXPECT_EQ(image.format(), format);
            EXPECT_EQ(image.bytesPerLine(), plain.bytesPerLine()) << size.width() << " x " << size.height();

            image.fill(Qt::black);
            const QImage kept = image; // shares the pixels
            // The last pixel lies at the far end of the memory, so writing it also shows that the
            // whole size was provided.
            const QPoint corner(size.width() - 1, size.height() - 1);
            // Writing makes `image` take pixels of its own, since `kept` still shares the old
            // ones; `kept` has to stay black.
            image.setPixel(corner, qRgb(255, 255, 255));
            EXPECT_EQ(QColor(image.pixel(corner)), QColor(Qt::white));
            EXPECT_EQ(QColor(kept.pixel(corner)), QColor(Qt::black)) << size.width() << " x " << size.height();
        }
}

class Canvas : public testing::Test {
protected:
    // 100 x 80 pixels are 1500 x 1200 twips, small enough to count whole. White is the colour used
    // where a call names none.
    canvasimage canvas{QSize(100, 80), QPoint(0, 0), Qt::white, QApplication::font()};
    const QImage& image() const { return canvas.image(); }
};

TEST(CanvasMemory, AnImageThatCannotBeHadIsAFatalError)
{
    try {
        // 2^20 x 2^20 pixels of 4 bytes are 2^42 bytes, four terabytes. The constructor has to
        // throw rather than leave a canvas without an image.
        canvasimage huge(QSize(1 << 20, 1 << 20), QPoint(0, 0), Qt::white, QApplication::font());
        FAIL() << "four terabytes were had";
    } catch (const orbit::runtimefault& fault) {
        EXPECT_STREQ(fault.what(), "Run-time error: not enough memory for a picture of 1048576 x 1048576 pixels");
    }
}

TEST_F(Canvas, MapsTwipsToPixelsFifteenToOne)
{
    struct mapping {
        float twips;
        int pixel;
    };
    // Pixels are rounded down, not towards zero: -0.01 gives -1 and -15.01 gives -2. Results are
    // held within 2^20 either way, so 1e30 gives 1048576, and NaN gives the lower limit.
    // Converting such values to int unchecked would be undefined behaviour.
    for (const mapping m : {mapping{0, 0}, mapping{14.99f, 0}, mapping{15, 1}, mapping{29.9f, 1},
                            mapping{-0.0f, 0}, mapping{-0.01f, -1}, mapping{-15, -1}, mapping{-15.01f, -2},
                            mapping{15 * 1048576 - 1, 1048575}, mapping{15 * 1048576, 1 << 20}, mapping{1e30f, 1 << 20},
                            mapping{-1e30f, -(1 << 20)}, mapping{NAN, -(1 << 20)}})
        EXPECT_EQ(canvas.pixelat(m.twips, 0).x(), m.pixel) << m.twips;
}

TEST_F(Canvas, ClipsPointsAndLinesAndMarksWhatChanged)
{
    // Taking the dirty region also empties it, so what construction marked does not count in the
    // checks below.
    canvas.takedirty();
    // One point off each of the left, right and bottom edges, and one far away: 1500 / 15 = 100 is
    // one past the last column, 1200 / 15 = 80 one past the last row.
    for (const QPointF twips : {QPointF(-1, 10), QPointF(1500, 10), QPointF(10, 1200), QPointF(1e30, 1e30)})
        canvas.drawpoint(float(twips.x()), float(twips.y()), {250, 0, 0});
    EXPECT_EQ(count(image(), red), 0);
    EXPECT_TRUE(canvas.takedirty().isEmpty());

    canvas.drawpoint(150, 300, {250, 0, 0});
    EXPECT_EQ(image().pixel(10, 20), red);
    EXPECT_TRUE(canvas.takedirty().contains(QPoint(10, 20)));

    // The line reaches far beyond both sides but fills just the 100 pixels of row 450 / 15 = 30.
    // The two counts together show that nothing green lies outside that row.
    canvas.drawline(-1e6f, 450, 1e6f, 450, {50, 210, 0});
    EXPECT_EQ(count(image(), green), 100);
    EXPECT_EQ(count(image(), green, QRect(0, 30, 100, 1)), 100);
}

TEST_F(Canvas, PrintsAtTheCurrentPositionWhichClearingResets)
{
    // Drawing a point also moves the print position, here to pixel (450 / 15, 600 / 15) = (30,
    // 40), where the text is then looked for. Clearing sets the position back to the top left
    // corner.
    canvas.drawpoint(450, 600);
    canvas.printtext("end");
    EXPECT_GT(count(image(), qRgb(255, 255, 255), QRect(30, 40, 30, 25)), 5);
    canvas.clearsurface();
    EXPECT_EQ(count(image(), black), 100 * 80);
    canvas.printtext("end");
    EXPECT_GT(count(image(), qRgb(255, 255, 255), QRect(0, 0, 30, 25)), 5);
}

TEST_F(Canvas, AKeptCopyOfTheImageStaysAsItWas)
{
    canvas.drawpoint(150, 300, {250, 0, 0});
    // Copying a QImage shares its pixels, so the canvas has to detach before it next writes. The
    // second copy, taken after another point, checks that this happens again and not just once.
    const QImage kept = canvas.image();
    canvas.drawpoint(450, 300, {250, 0, 0});
    const QImage second = canvas.image();
    canvas.drawline(0, 450, 1500, 450, {50, 210, 0});
    canvas.drawpoint(300, 600, {250, 0, 0});
    EXPECT_EQ(count(kept, red), 1);
    EXPECT_EQ(count(second, red), 2);
    EXPECT_EQ(count(kept, green), 0);
    // The points are at (10, 20), (30, 20) and (20, 40), and the line is in row 30, so it covers
    // none of them.
    EXPECT_EQ(count(image(), red), 3);
}

TEST(Render, MatchesTheWindowsOrbitPixelForPixel)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("orbit.png");
    // An empty string means success; otherwise the result says what went wrong.
    ASSERT_EQ(renderorbit({.path = path}), QString());
    const QImage rendered(path);
    ASSERT_FALSE(rendered.isNull());

    Form1 form;
    form.findChild<QPushButton*>("Command1")->click();
    const QImage& shown = form.canvas().image();

    // The render sits 40 pixels lower, to hold the top of the vertical axis.
    long compared = 0;
    for (int y = 0; y < shown.height() && y + 40 < rendered.height(); ++y)
        for (int x = 0; x < std::min(shown.width(), rendered.width()); ++x) {
            const bool inshown = shown.pixel(x, y) == red;
            const bool inrender = rendered.pixel(x, y + 40) == red;
            ASSERT_EQ(inshown, inrender) << x << "," << y;
            // Counted so that two pictures without any red could not pass as equal.
            compared += inshown;
        }
    EXPECT_GT(compared, 100'000);
    // Both axes whole, under the orbit where it crosses them; the marker.
    for (int x = 266; x <= 1333; ++x)
        ASSERT_TRUE(rendered.pixel(x, 540) == green || rendered.pixel(x, 540) == red) << x;
    // The axis spans one unit each way: (7500 - 8000) / 15 rounds down to -34 and (7500 + 8000) /
    // 15 to 1033. The pixels just past both ends, checked below, have to be black.
    for (int y = 40 - 34; y <= 40 + 1033; ++y)
        ASSERT_TRUE(rendered.pixel(800, y) == green || rendered.pixel(800, y) == red) << y;
    EXPECT_EQ(rendered.pixel(800, 40 - 35), black);
    EXPECT_EQ(rendered.pixel(800, 40 + 1034), black);
    EXPECT_EQ(rendered.pixel(13, 466 + 40), qRgb(255, 255, 255));
}

TEST(Render, AnUnwritablePathFailsAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("kept");
    plain.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    // Hidden entries are listed too, so that a temporary file left by a failed write would show.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    // Three ways to fail: folders that do not exist, a plain file used as a folder, and a target
    // that is itself a folder.
    for (const char* unwritable : {"no/such/folder/orbit.png", "plain/orbit.png", "folder"}) {
        const QString failure = renderorbit({.path = dir.filePath(unwritable)});
        EXPECT_TRUE(failure.startsWith("cannot write")) << unwritable << ": " << failure.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    EXPECT_TRUE(QDir(dir.filePath("folder")).isEmpty());
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_EQ(plain.readAll(), "kept");
}

// A picture of n colours, written as a palette PNG, holds the same pixels,
// each in as few bits as n needs.
TEST(PalettePng, HoldsThePixelsInTheFewestBits)
{
    struct palettecase {
        int colours;
        int bits;
    };
    // The counts sit on both sides of each step. PNG palettes use 1, 2, 4 or 8 bits a pixel, so 17
    // colours, which need 5 bits, take 8.
    for (const palettecase c : {palettecase{1, 1}, palettecase{2, 1}, palettecase{3, 2}, palettecase{4, 2},
                                palettecase{16, 4}, palettecase{17, 8}, palettecase{256, 8}}) {
        // Odd sizes, so that packed rows end in part of a byte; runs of
        // one colour, and colours that change at every pixel.
        QImage picture(37, 23, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                // Even rows hold runs of nine equal pixels, odd rows change at every step. With 4
                // colours row 0 starts with nine 0s and then 1s, and row 1 starts 3, 2, 1.
                const int i = (y % 2 ? x * 7 + y * 3 : x / 9 + y) % c.colours;
                // Red is the index itself, so different indices give different colours.
                picture.setPixel(x, y, qRgb(i, 255 - i, (i * 37) % 256));
            }

        QString failure;
        const std::optional<QByteArray> png = palettepng(picture, failure);
        ASSERT_TRUE(png) << c.colours << " colours";
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        ASSERT_GT(png->size(), 24);
        // The signature takes 8 bytes, the chunk's length and type 8, and width and height 8,
        // which puts the depth at byte 24.
        EXPECT_EQ(int((*png)[24]), c.bits) << c.colours << " colours"; // the header's bit depth
        // Decoding gives an indexed image, so it is brought to the format of `picture` before the
        // two are compared.
        const QImage decoded = QImage::fromData(*png, "png").convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(decoded, picture) << c.colours << " colours";
    }
}

// More colours than a palette holds: left to a writer of full colour.
TEST(PalettePng, DeclinesAPictureOfMoreThan256Colours)
{
    QImage picture(257, 3, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // Gives 257 colours, one too many: x = 0 is the black of the other rows, and x = 256 is (0, 1,
    // 0).
    for (int x = 0; x < picture.width(); ++x)
        picture.setPixel(x, 1, qRgb(x % 256, x / 256, 0));
    QString failure;
    // No result together with an empty `failure` means declined, as opposed to an error.
    EXPECT_FALSE(palettepng(picture, failure));
    EXPECT_TRUE(failure.isEmpty());
    // Turns the 257th colour into black, which is already there, and so leaves the 256 that a
    // palette can hold.
    picture.setPixel(256, 1, qRgb(0, 0, 0));
    EXPECT_TRUE(palettepng(picture, failure));
}

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform while the QApplication is constructed, so the variable has to be set
    // before. The application in turn has to exist before the tests make widgets or ask for its
    // font.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
