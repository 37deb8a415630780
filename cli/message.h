#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace cli {

// A refusal's words with its blanks %1, %2... filled in as Qt's
// QString::arg fills them: each arg() the lowest-numbered blank left,
// every place it stands; arg(a, b) the lowest two at once (and so on), so that what
// fills one is never read for another. Texts are bytes.
class Message {
public:
    Message(std::string_view pattern) : m_text(pattern) {}

    Message& arg(std::string_view text) { return fill({text}); }
    Message& arg(const std::string& text) { return fill({std::string_view(text)}); }
    Message& arg(const char* text) { return fill({std::string_view(text)}); }
    Message& arg(std::string_view first, std::string_view second) { return fill({first, second}); }
    Message& arg(std::string_view first, std::string_view second, std::string_view third)
    {
        return fill({first, second, third});
    }
    Message& arg(std::int64_t number) { return arg(std::to_string(number)); }
    Message& arg(int number) { return arg(std::to_string(number)); }
    // As QString::arg(double): 'g', six significant digits.
    Message& arg(double number);

    const std::string& text() const { return m_text; }
    operator std::string() const { return m_text; }

private:
    Message& fill(std::initializer_list<std::string_view> texts);

    std::string m_text;
};

} // namespace cli
