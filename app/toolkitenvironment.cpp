/*
 * Removes the variables whose names begin with QT_ in two passes, copying the names out of environ
 * before unsetting them.
 */
#include "toolkitenvironment.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace app {

void clearToolkitEnvironment()
{
    // Gathered first: unsetting one changes the list.
    std::vector<std::string> names;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "QT_", 3) == 0)
            if (const char* equals = std::strchr(*entry, '='))
                names.emplace_back(*entry, std::size_t(equals - *entry));
    for (const std::string& name : names)
        ::unsetenv(name.c_str());
}

} // namespace app
