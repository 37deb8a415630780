#pragma once

#include "orbit/mapparameters.h"

#include <QDockWidget>

#include <array>

class QLabel;
class QLineEdit;
class QSlider;

namespace window {

// The map's parameters, each with a slider about its default value and a
// field that takes and shows its exact value; the default is the slider's
// middle tick, and a parameter away from it has its name in bold. A move
// of either, or a reset, tells the map it leads to.
class ParameterPanel : public QDockWidget {
    Q_OBJECT

public:
    explicit ParameterPanel(const orbit::MapParameters& map, QWidget* parent = nullptr);

    const orbit::MapParameters& map() const { return m_map; }
    // The first parameter's slider, which Tab from the picture comes to.
    QWidget* firstControl() const;
    // Shows `map`, telling nothing.
    void setMap(const orbit::MapParameters& map);

    // The slider's steps either side of the default.
    static constexpr int sliderHalf = 500;
    // The value of parameter `index` at slider position `position`: the
    // default itself at the middle.
    static double valueAt(std::size_t index, int position);
    static int positionOf(std::size_t index, double value);

signals:
    // `index` is the parameter moved, or -1 for all of them at once.
    void mapChanged(const orbit::MapParameters& map, int index);

private:
    struct Row {
        QLabel* name;
        QSlider* slider;
        QLineEdit* field;
    };
    void take(std::size_t index, double value);
    void show(std::size_t index);

    orbit::MapParameters m_map;
    std::array<Row, orbit::parameterNames.size()> m_rows{};
    QLabel* m_refusal;
};

} // namespace window
