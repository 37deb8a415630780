#include "form1.h"

#include "canvas/colours.h"

#include "errors/errors.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScreen>

namespace window {

namespace {

constexpr int pixels(int twips)
{
    return twips / canvas::CanvasImage::twipsPerPixel;
}

// Everything a run of the window's own map draws lies left of x = 22400
// twips, where the orbit reaches 1.3 units right of the axis crossing, and above y = 15500, the
// lower end of the vertical axis: the canvas holds that much and no more,
// however large the screen. The window beyond it is plain background.
constexpr QSize pictureExtent{22400, 15500};

// The extent of the canvas for the orbit of `map`. Another member of the
// map's family may reach anywhere: its canvas holds at least what the
// screen shows of a maximised window.
QSize extentFor(const orbit::MapParameters& map)
{
    if (map == orbit::MapParameters{})
        return pictureExtent;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return pictureExtent;
    return pictureExtent.expandedTo(screen->size() * canvas::CanvasImage::twipsPerPixel);
}

QPushButton* makeButton(const char* name, const QString& caption, QRect twips, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Return and Enter press the focused button, as Space does, as on a
    // desktop's buttons everywhere.
    button->setAutoDefault(true);
    button->setGeometry(pixels(twips.x()), pixels(twips.y()), pixels(twips.width()), pixels(twips.height()));
    return button;
}

} // namespace

Form1::Form1(QWidget* parent, const orbit::MapParameters& map)
    : QWidget(parent), m_surface(new CanvasWidget(extentFor(map), canvas::foregroundColour, this)), m_pump(*m_surface),
      m_runs(m_fields, m_surface->canvas(), m_pump, map)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(canvas::backgroundColour));
    colours.setColor(QPalette::WindowText, QColor(canvas::foregroundColour));
    setPalette(colours);
    setAutoFillBackground(true);

    Command1 = makeButton("Command1", QStringLiteral("Start"), {0, 0, 975, 615}, this);
    Command2 = makeButton("Command2", QStringLiteral("Stop"), {960, 0, 975, 615}, this);
    Command3 = makeButton("Command3", QStringLiteral("Clear Screen"), {1920, 0, 1455, 615}, this);
    QPalette white = Command1->palette();
    white.setColor(QPalette::Button, Qt::white);
    Command1->setPalette(white);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    Command1->setFocus();

    // Reported from the event loop, not from inside the paint event.
    m_surface->onPaintFailure = [this](const QString& why) {
        // Nor could a message box be drawn.
        QMetaObject::invokeMethod(this, [this, why] { fatal(why, MessageBox::CannotBeShown); }, Qt::QueuedConnection);
    };

    connect(Command1, &QPushButton::clicked, this, &Form1::command1Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::command2Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::command3Click);

    // The restored client area: 23205 x 12495 twips.
    resize(pixels(23205), pixels(12495));
}

void Form1::resizeEvent(QResizeEvent*)
{
    m_surface->setGeometry(rect());
}

void Form1::closeEvent(QCloseEvent* event)
{
    endProgram(0);
    event->accept();
}

void Form1::command1Click()
{
    try {
        m_runs.plotRun();
    } catch (const orbitplot::Error& fault) {
        m_surface->present();
        fatal(QString::fromStdString(fault.what()));
        return;
    }
    m_surface->present();
}

void Form1::command2Click()
{
    endProgram(0);
}

void Form1::command3Click()
{
    m_surface->clearSurface();
}

// A fatal run-time error: said on stderr and in a message box, then the
// program ends with status 1.
void Form1::fatal(const QString& message, MessageBox box)
{
    // Qt's own warnings about what failed, as the widgets left go on
    // painting until the program ends, would bury the line that says why.
    QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false"));
    reportFatal(this, message, box);
    endProgram(1);
}

void Form1::endProgram(int status)
{
    m_pump.end();
    QCoreApplication::exit(status);
}

} // namespace window
