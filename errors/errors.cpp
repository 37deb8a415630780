/*
 * Composes the messages of the error types: each constructor hands its finished text to the base,
 * for what() to return, and keeps the parts for its accessors.
 */
#include "errors.h"

#include <utility>

namespace orbitplot {

// The base is initialised before the members, so the message is made from `made` before the move
// takes its text.
OutOfMemory::OutOfMemory(std::string made, std::size_t bytes)
    : Error(message(made)), m_made(std::move(made)), m_bytes(bytes)
{
}

std::string OutOfMemory::shortage(std::string_view made)
{
    std::string said = "not enough memory ";
    said += made;
    return said;
}

std::string OutOfMemory::message(std::string_view made)
{
    return "Run-time error: " + shortage(made);
}

WriteFailure::WriteFailure(std::string path, std::string cause)
    : Error(message(path, cause)), m_path(std::move(path)), m_cause(std::move(cause))
{
}

WriteFailure::WriteFailure(std::string cause) : Error(cause), m_cause(std::move(cause)) {}

std::string WriteFailure::message(std::string_view path, std::string_view cause)
{
    std::string said = "cannot write ";
    said += path == "-" ? std::string_view("standard output") : path;
    said += ": ";
    said += cause;
    return said;
}

// Signal 2 gives "interrupted by signal 2", and 0 gives "called off".
Interrupted::Interrupted(int signalNumber)
    : Error(signalNumber ? "interrupted by signal " + std::to_string(signalNumber) : std::string("called off")),
      m_signalNumber(signalNumber)
{
}

} // namespace orbitplot
