/*
 * Builds a one-word argument list over its own copy of the program's name.
 */
#include "toolkitarguments.h"

namespace app {

ToolkitArguments::ToolkitArguments(int argc, char* argv[])
    : m_name(argc > 0 && argv[0] && argv[0][0] ? QByteArray(argv[0]) : QByteArrayLiteral("orbitplot"))
{
    m_values[0] = m_name.data();
}

} // namespace app
