#pragma once

// The window's application object, and the window's end where memory runs
// out.

#include <QApplication>

namespace app {

// Ends the window's program where memory has run out: at once, since
// what would end it in order (destructors, Qt's own clean-up) may need
// memory too.
[[noreturn]] void windowOutOfMemory();

// The window's application, which ends the program with a message where
// memory runs out inside an event handler (painting a button, say): an
// exception may not pass through Qt's event loop, and would abort it.
class WindowApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace app
