/*
 * Builds a dock with a slider, a text field and a reset button for each map parameter, and keeps
 * them in step with one held map. Edits of a single parameter go through take(), which tries the
 * value on a copy of the map, then either puts the old value back with the reason shown, or keeps
 * the new map and emits mapChanged. A map given through setMap() is shown without a signal. show()
 * writes a row with the slider's signals blocked, so that it does not call back into take().
 */
#include "parameterpanel.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace window {

namespace {

const orbit::MapParameters defaults{};

// How far either side of its default a parameter's slider reaches.
double reach(std::size_t index)
{
    // At least 1, so that a default of zero still gets a range and positionOf does not divide by
    // zero. A default of 0.5 reaches from -0.5 to 1.5, one of -3 from -6 to 0.
    return std::max(std::abs(orbit::parameterAt(defaults, index)), 1.0);
}

} // namespace

double ParameterPanel::valueAt(std::size_t index, int position)
{
    const double middle = orbit::parameterAt(defaults, index);
    if (position == sliderHalf)
        return middle;
    return middle + reach(index) * double(position - sliderHalf) / double(sliderHalf);
}

int ParameterPanel::positionOf(std::size_t index, double value)
{
    const double middle = orbit::parameterAt(defaults, index);
    const double at = std::round((value - middle) / reach(index) * sliderHalf) + sliderHalf;
    // Clamped while still a double, since converting an out-of-range one to int is undefined. A
    // value beyond the reach rests at the slider's end.
    return int(std::clamp(at, 0.0, 2.0 * sliderHalf));
}

ParameterPanel::ParameterPanel(const orbit::MapParameters& map, QWidget* parent)
    : QDockWidget(QStringLiteral("Parameters"), parent), m_map(map), m_refusal(new QLabel)
{
    setObjectName(QStringLiteral("parameters"));
    auto* inside = new QWidget;
    auto* grid = new QGridLayout;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const QString name = QString::fromLatin1(orbit::parameterNames[i].data(), qsizetype(orbit::parameterNames[i].size()));
        Row& row = m_rows[i];
        row.name = new QLabel(name);
        row.slider = new QSlider(Qt::Horizontal);
        row.slider->setObjectName(name + QStringLiteral("Slider"));
        row.slider->setRange(0, 2 * sliderHalf);
        row.slider->setTickPosition(QSlider::TicksBelow);
        row.slider->setTickInterval(sliderHalf);
        row.slider->setToolTip(QStringLiteral("Default %1").arg(QString::fromStdString(
            orbit::exactText(orbit::parameterAt(defaults, i)))));
        row.field = new QLineEdit;
        row.field->setObjectName(name + QStringLiteral("Field"));
        row.field->setMinimumWidth(150);
        auto* reset = new QPushButton(QStringLiteral("Reset"));
        reset->setObjectName(name + QStringLiteral("Reset"));
        reset->setToolTip(row.slider->toolTip());
        grid->addWidget(row.name, int(i), 0);
        grid->addWidget(row.slider, int(i), 1);
        grid->addWidget(row.field, int(i), 2);
        grid->addWidget(reset, int(i), 3);
        connect(row.slider, &QSlider::valueChanged, this, [this, i](int position) { take(i, valueAt(i, position)); });
        connect(row.field, &QLineEdit::editingFinished, this, [this, i] {
            const QByteArray text = m_rows[i].field->text().trimmed().toUtf8();
            const std::optional<double> value = orbit::readExact(std::string_view(text.constData(), std::size_t(text.size())));
            if (!value) {
                m_refusal->setText(QStringLiteral("%1: not a finite number").arg(m_rows[i].name->text()));
                // Puts the held value back in place of the unreadable text.
                show(i);
                return;
            }
            take(i, *value);
        });
        connect(reset, &QPushButton::clicked, this, [this, i] { take(i, orbit::parameterAt(defaults, i)); });
    }
    auto* resetAll = new QPushButton(QStringLiteral("Reset all"));
    resetAll->setObjectName(QStringLiteral("resetAll"));
    connect(resetAll, &QPushButton::clicked, this, [this] {
        orbit::MapParameters back;
        m_refusal->clear();
        setMap(back);
        // Here -1 stands for no single parameter; the signal goes out even when the map was
        // already at its defaults.
        emit mapChanged(m_map, -1);
    });
    m_refusal->setWordWrap(true);
    auto* column = new QVBoxLayout(inside);
    column->addLayout(grid);
    column->addWidget(resetAll);
    column->addWidget(m_refusal);
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(inside);
    scroll->setWidgetResizable(true);
    setWidget(scroll);
    // Fills the rows, so it comes after their widgets exist.
    setMap(map);
}

QWidget* ParameterPanel::firstControl() const
{
    return m_rows.front().slider;
}

void ParameterPanel::setMap(const orbit::MapParameters& map)
{
    m_map = map;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        show(i);
}

void ParameterPanel::show(std::size_t index)
{
    Row& row = m_rows[index];
    const double value = orbit::parameterAt(m_map, index);
    // Unblocked, the rounded position would return through take() and replace an exact typed
    // value.
    const QSignalBlocker quiet(row.slider);
    // A slider whose position already gives this exact value stays put; otherwise it goes to the
    // nearest one.
    if (valueAt(index, row.slider->value()) != value)
        row.slider->setValue(positionOf(index, value));
    row.field->setText(QString::fromStdString(orbit::exactText(value)));
    QFont font = row.name->font();
    font.setBold(orbit::differsFromDefault(m_map, index));
    row.name->setFont(font);
}

void ParameterPanel::take(std::size_t index, double value)
{
    orbit::MapParameters next = m_map;
    orbit::parameterAt(next, index) = value;
    // The whole map as a --set of each parameter would give it.
    orbit::MapReading reading;
    std::string why;
    // Stops at the first refusal, whose text is the one shown.
    for (std::size_t i = 0; i < m_rows.size() && why.empty(); ++i)
        if (orbit::differsFromDefault(next, i))
            why = reading.assign(orbit::parameterNames[i], orbit::exactText(orbit::parameterAt(next, i)));
    if (why.empty())
        why = reading.check();
    if (!why.empty()) {
        m_refusal->setText(QString::fromStdString(why));
        show(index);
        return;
    }
    m_refusal->clear();
    // A value equal to the held one only refreshes the row; no signal goes out.
    if (next == m_map) {
        show(index);
        return;
    }
    // Kept only once the whole map has passed, so a refusal leaves m_map untouched.
    m_map = next;
    show(index);
    emit mapChanged(m_map, int(index));
}

} // namespace window
