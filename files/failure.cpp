#include "failure.h"

namespace files {

std::string cannotWrite(const QByteArray& path, const QString& why)
{
    return orbitplot::WriteFailure::message(path.toStdString(), why.toStdString());
}

} // namespace files
