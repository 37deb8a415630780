#pragma once

#include <QString>

class QWidget;

namespace window {

// A fatal run-time error, told to the user: on stderr, and in a message box
// unless no window can be drawn.
enum class MessageBox { Shown, CannotBeShown };
void reportFatal(QWidget* parent, const QString& message, MessageBox box = MessageBox::Shown);

} // namespace window
