#pragma once

#include "render/request.h"

#include <QDockWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace window {

// The view shown, as exact fields that may be edited: its angles, zoom,
// pan and steps; and the picture's options as --render takes them. Each
// edit tells the change it asks for; a field's text that is not a value
// it takes is put back, and why said.
class ViewPanel : public QDockWidget {
    Q_OBJECT

public:
    explicit ViewPanel(QWidget* parent = nullptr);

    // Shows `shown`, telling nothing; a field being edited is left as it is.
    void setShown(const render::RenderRequest& shown);

    using Change = std::function<render::RenderRequest(render::RenderRequest now)>;

signals:
    // A change of the view or of the picture's options.
    void changeAsked(const window::ViewPanel::Change& change);
    // Another length of the orbit.
    void stepsAsked(std::int64_t steps);
    void refused(const QString& why);

private:
    QLineEdit* field(const QString& name);
    void numberField(QLineEdit* edit, const std::function<QString(double)>& take);

    render::RenderRequest m_shown;
    QLineEdit* m_theta;
    QLineEdit* m_phi;
    QLineEdit* m_rho;
    QLineEdit* m_scale;
    QLineEdit* m_panX;
    QLineEdit* m_panY;
    QLineEdit* m_steps;
    QCheckBox* m_density;
    QComboBox* m_colours;
    QComboBox* m_shade;
    QComboBox* m_colourBy;
    QLineEdit* m_gamma;
    QLineEdit* m_background;
    QCheckBox* m_plain;
};

} // namespace window
