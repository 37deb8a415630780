/*
 * Builds a dock of controls that shows a render request and turns an accepted edit into a signal.
 * An edit leaves the stored request alone: it emits a function that takes a request and returns it
 * with the edit made, or, for the steps, the number itself. setShown goes the other way, keeping a
 * copy of the request and filling the controls from it without asking for a change. A refused text
 * emits its reason and has setShown run again on that copy.
 */
#include "viewpanel.h"

#include "orbit/mapparameters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace window {

namespace {

QString exact(double value)
{
    return QString::fromStdString(orbit::exactText(value));
}

// Blanks around the number are dropped before it is read; an empty result is what numberField
// reports as not a finite number.
std::optional<double> readNumber(const QString& text)
{
    const QByteArray bytes = text.trimmed().toUtf8();
    return orbit::readExact(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

// The background's handler accepts the same word, so what is shown here can be entered again.
QString colourText(const render::Background& colour)
{
    return colour.alpha() == 0 ? QStringLiteral("transparent") : QString::fromStdString(colour.name());
}

} // namespace

// The edit starts without a parent; adding its row to the form in the constructor gives it to the
// widget `inside`, which then owns it.
QLineEdit* ViewPanel::field(const QString& name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

// The part common to the number fields: `take` gets the value read and returns an empty string
// once it has emitted its change, or the reason it refuses the value. The connection holds its own
// copy of `take`, which outlives the constructor's temporary.
void ViewPanel::numberField(QLineEdit* edit, const std::function<QString(double)>& take)
{
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, take] {
        const std::optional<double> value = readNumber(edit->text());
        const QString why = value ? take(*value) : QStringLiteral("'%1' is not a finite number").arg(edit->text());
        if (!why.isEmpty()) {
            emit refused(why);
            setShown(m_shown);
        }
    });
}

ViewPanel::ViewPanel(QWidget* parent)
    : QDockWidget(QStringLiteral("View and picture"), parent), m_theta(field(QStringLiteral("theta"))),
      m_phi(field(QStringLiteral("phi"))), m_rho(field(QStringLiteral("rho"))), m_scale(field(QStringLiteral("zoom"))),
      m_panX(field(QStringLiteral("panX"))), m_panY(field(QStringLiteral("panY"))),
      m_steps(field(QStringLiteral("steps"))), m_density(new QCheckBox(QStringLiteral("Density"))),
      m_colours(new QComboBox), m_shade(new QComboBox), m_colourBy(new QComboBox),
      m_gamma(field(QStringLiteral("gamma"))), m_background(field(QStringLiteral("background"))),
      m_plain(new QCheckBox(QStringLiteral("Plain: no axes, no end marker")))
{
    setObjectName(QStringLiteral("view"));
    m_density->setObjectName(QStringLiteral("density"));
    m_colours->setObjectName(QStringLiteral("colours"));
    m_shade->setObjectName(QStringLiteral("shade"));
    m_colourBy->setObjectName(QStringLiteral("colourBy"));
    m_plain->setObjectName(QStringLiteral("plain"));
    // An entry's index is its map's place in colourMaps(); the handler of the box and setShown
    // both count on that.
    for (const shading::ColourMap& map : shading::colourMaps())
        m_colours->addItem(QString::fromLatin1(map.name.data(), qsizetype(map.name.size())));
    // The index is cast to shading::Shading and back, so these entries must stand in the order of
    // the enum's values; likewise the next box with shading::Colouring.
    m_shade->addItems({QStringLiteral("log"), QStringLiteral("linear"), QStringLiteral("sqrt"), QStringLiteral("eqhist")});
    m_colourBy->addItems({QStringLiteral("visits"), QStringLiteral("depth"), QStringLiteral("time")});

    auto* inside = new QWidget;
    auto* form = new QFormLayout(inside);
    form->addRow(QStringLiteral("Theta"), m_theta);
    form->addRow(QStringLiteral("Phi"), m_phi);
    form->addRow(QStringLiteral("Rho"), m_rho);
    form->addRow(QStringLiteral("Zoom"), m_scale);
    form->addRow(QStringLiteral("Pan right"), m_panX);
    form->addRow(QStringLiteral("Pan down"), m_panY);
    form->addRow(QStringLiteral("Steps"), m_steps);
    form->addRow(m_plain);
    form->addRow(QStringLiteral("Background"), m_background);
    form->addRow(m_density);
    form->addRow(QStringLiteral("Colours"), m_colours);
    form->addRow(QStringLiteral("Shade"), m_shade);
    form->addRow(QStringLiteral("Gamma"), m_gamma);
    form->addRow(QStringLiteral("Colour by"), m_colourBy);
    setWidget(inside);

    // Makes the `take` of an angle field. The angles differ only in the member set, so a pointer
    // to it is carried along; any value that could be read is accepted, with no range.
    const auto angle = [this](double render::RenderRequest::*member) {
        return [this, member](double value) {
            emit changeAsked([member, value](render::RenderRequest now) {
                now.*member = value;
                return now;
            });
            return QString();
        };
    };
    numberField(m_theta, angle(&render::RenderRequest::theta));
    numberField(m_phi, angle(&render::RenderRequest::phi));
    numberField(m_rho, angle(&render::RenderRequest::rho));
    numberField(m_scale, [this](double scale) {
        // Written as a negation, the first test refuses a NaN as well as 0 and below.
        if (!(scale > 0) || scale > render::RenderRequest::largestSizedScale)
            return QStringLiteral("the zoom is a number above 0 and at most %1").arg(render::RenderRequest::largestSizedScale);
        emit changeAsked([scale](render::RenderRequest now) {
            now.scale = scale;
            return now;
        });
        return QString();
    });
    // Makes the `take` of a pan field, `across` choosing x or y. Whole number and range are
    // checked before the conversion to int: -3 passes, while -3.7 truncates to -3, differs from it
    // and is refused.
    const auto pan = [this](bool across) {
        return [this, across](double by) {
            if (by != std::trunc(by) || std::abs(by) > render::RenderRequest::farthestPan)
                return QStringLiteral("the pan is a whole number of pixels, at most %1 either way")
                    .arg(render::RenderRequest::farthestPan);
            emit changeAsked([across, by](render::RenderRequest now) {
                if (across)
                    now.pan.setX(int(by));
                else
                    now.pan.setY(int(by));
                return now;
            });
            return QString();
        };
    };
    numberField(m_panX, pan(true));
    numberField(m_panY, pan(false));
    numberField(m_steps, [this](double steps) {
        if (steps != std::trunc(steps) || steps < 1 || steps > double(render::RenderRequest::mostSteps))
            return QStringLiteral("the steps are a whole number from 1 to %1").arg(render::RenderRequest::mostSteps);
        // The steps have a signal of their own, apart from the changes of view; the conversion
        // comes after the checks, so it drops no fraction.
        emit stepsAsked(std::int64_t(steps));
        return QString();
    });
    numberField(m_gamma, [this](double gamma) {
        if (!(gamma >= 0.1) || !(gamma <= 10))
            return QStringLiteral("the gamma is a number from 0.1 to 10");
        emit changeAsked([gamma](render::RenderRequest now) {
            now.style.gamma = gamma;
            return now;
        });
        return QString();
    });
    // Not a numberField, since the text is a colour, but it refuses in the same way: the reason
    // first, then the stored request shown again.
    connect(m_background, &QLineEdit::editingFinished, this, [this] {
        const QString text = m_background->text().trimmed();
        const QColor colour(text);
        // QColor reads more than is accepted here: #80ff0000 is valid with an alpha of 128 and is
        // refused, while the word transparent passes with its alpha of 0.
        if (!colour.isValid() || (colour.alpha() < 255 && text != QLatin1String("transparent"))) {
            emit refused(QStringLiteral("the background is #rrggbb, the name of a colour, or transparent"));
            setShown(m_shown);
            return;
        }
        // The background is held in 16-bit channels: the 80 in #800000 becomes 0x8080.
        const QRgba64 channels = colour.rgba64();
        const render::Background background =
            text == QLatin1String("transparent")
                ? render::Background::transparent()
                : render::Background(
                      picture::Rgba64{channels.red(), channels.green(), channels.blue(), channels.alpha()});
        emit changeAsked([background](render::RenderRequest now) {
            now.background = background;
            return now;
        });
    });
    // toggled is emitted for a setChecked in code as well as for a click, so setShown has to block
    // it.
    connect(m_plain, &QCheckBox::toggled, this, [this](bool plain) {
        emit changeAsked([plain](render::RenderRequest now) {
            now.plain = plain;
            return now;
        });
    });
    connect(m_density, &QCheckBox::toggled, this, [this](bool density) {
        emit changeAsked([density](render::RenderRequest now) {
            now.density = density;
            return now;
        });
    });
    // activated comes from the user's choice alone, even of the entry already current, and not
    // from setCurrentIndex.
    connect(m_colours, &QComboBox::activated, this, [this](int index) {
        // Points at the list's own entry, not at a copy, because setShown finds the current map by
        // its address.
        const shading::ColourMap* colours = &shading::colourMaps()[std::size_t(index)];
        emit changeAsked([colours](render::RenderRequest now) {
            now.style.colours = colours;
            now.density = true;
            return now;
        });
    });
    connect(m_shade, &QComboBox::activated, this, [this](int index) {
        emit changeAsked([index](render::RenderRequest now) {
            now.style.shade = shading::Shading(index);
            // Shades are of counts of visits.
            now.style.by = shading::Colouring::Visits;
            // Picking a shade, like picking colours or what to colour by, turns density on, so the
            // choice shows in the picture without a second click.
            now.density = true;
            return now;
        });
    });
    connect(m_colourBy, &QComboBox::activated, this, [this](int index) {
        emit changeAsked([index](render::RenderRequest now) {
            now.style.by = shading::Colouring(index);
            // A colour by a mean has no shade of counts.
            if (now.style.by != shading::Colouring::Visits)
                now.style.shade = shading::Shading::Log;
            now.density = true;
            return now;
        });
    });
}

void ViewPanel::setShown(const render::RenderRequest& shown)
{
    // This copy is what a refused edit is shown again from; an emitted change does not alter it
    // until setShown is called with the result.
    m_shown = shown;
    const auto put = [](QLineEdit* edit, const QString& text) {
        // A field is left alone only if it has the focus and its text was changed by the user; one
        // merely focused, or already left, takes the new text.
        if (!edit->hasFocus() || !edit->isModified()) {
            edit->setText(text);
            edit->setModified(false);
        }
    };
    put(m_theta, exact(shown.theta));
    put(m_phi, exact(shown.phi));
    put(m_rho, exact(shown.rho));
    put(m_scale, exact(shown.scale));
    put(m_panX, QString::number(shown.pan.x()));
    put(m_panY, QString::number(shown.pan.y()));
    put(m_steps, QString::number(shown.steps));
    put(m_gamma, exact(shown.style.gamma));
    put(m_background, colourText(shown.background));
    // Held to the end of the function: without them, setting a check box would emit a change for a
    // request that is only being shown. The line edits need none, as setText does not emit
    // editingFinished.
    const QSignalBlocker a(m_plain), b(m_density), c(m_colours), d(m_shade), e(m_colourBy);
    m_plain->setChecked(shown.plain);
    m_density->setChecked(shown.density);
    const auto maps = shading::colourMaps();
    const auto listed = std::find_if(maps.begin(), maps.end(), [&](const auto& map) { return &map == shown.style.colours; });
    m_colours->setCurrentIndex(listed == maps.end() ? -1 : int(listed - maps.begin())); // none for a palette or _r
    m_shade->setCurrentIndex(int(shown.style.shade));
    m_colourBy->setCurrentIndex(int(shown.style.by));
    // A shade applies to counts of visits, so the box is greyed while colouring is by depth or
    // time.
    m_shade->setEnabled(shown.style.by == shading::Colouring::Visits);
}

} // namespace window
