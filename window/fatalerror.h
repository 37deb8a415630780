#pragma once

#include <QString>

class QWidget;

namespace window {

// A fatal run-time error, told to the user: on stderr, and in a message box
// unless no window can be drawn.
enum class messagebox { shown, cannotbeshown };
void reportfatal(QWidget* parent, const QString& message, messagebox box = messagebox::shown);

} // namespace window
