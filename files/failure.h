#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <string>

namespace files {

// A file that could not be written, or whose bytes could not be made (a
// picture that could not be encoded); what() says why, naming the file, as
// the bytes of its name, and the cause.
class failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "cannot write PATH: WHY", with standard output named as such for "-".
// The path stays the bytes it was given.
std::string cannotwrite(const QByteArray& path, const QString& why);

} // namespace files
