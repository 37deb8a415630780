#pragma once

#include <QByteArray>

#include <array>

namespace app {

// The command line Qt is given: the program's name alone. Every word the
// user gave is the program's, read by commandline.h; Qt would take some of
// them (-platform, -display, -style, and the word after each) as options
// of its own, and end the program over a value it cannot use. Kept for as
// long as the application object that takes it.
class ToolkitArguments {
public:
    ToolkitArguments(int argc, char* argv[]);
    ToolkitArguments(const ToolkitArguments&) = delete;
    ToolkitArguments& operator=(const ToolkitArguments&) = delete;

    int& count() { return m_count; }
    char** values() { return m_values.data(); }

private:
    QByteArray m_name;
    int m_count = 1;
    std::array<char*, 2> m_values{};
};

} // namespace app
