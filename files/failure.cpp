#include "failure.h"

namespace files {

std::string cannotwrite(const QByteArray& path, const QString& why)
{
    const QByteArray name = path == "-" ? QByteArray("standard output") : path;
    return "cannot write " + name.toStdString() + ": " + why.toStdString();
}

} // namespace files
