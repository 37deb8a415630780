/*
 * Fills the numbered blanks of a message pattern with texts. Each call scans the current text
 * afresh, picks the lowest blank numbers still in it and writes the result into a new string in
 * one pass from left to right, which then replaces the old one. A text that itself holds a blank
 * is left alone by the call that inserts it, but a later call in a chain would read it as a blank.
 */
#include "message.h"

#include "numbertext.h"

#include <algorithm>
#include <vector>

namespace cli {

namespace {

// A blank: %N or %LN, N from 0 to 99.
struct Blank {
    std::size_t at = 0;
    std::size_t length = 0;
    int number = 0;
};

std::vector<Blank> blanksOf(std::string_view text)
{
    std::vector<Blank> blanks;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%')
            continue;
        std::size_t end = at + 1;
        if (end < text.size() && text[end] == 'L')
            ++end;
        if (end >= text.size() || text[end] < '0' || text[end] > '9')
            continue;
        int number = text[end++] - '0';
        // A blank has at most two digits: %123 is blank 12 followed by a plain 3.
        if (end < text.size() && text[end] >= '0' && text[end] <= '9')
            number = number * 10 + (text[end++] - '0');
        blanks.push_back({at, end - at, number});
        at = end - 1;
    }
    return blanks;
}

} // namespace

Message& Message::arg(double number)
{
    return arg(numberText(number));
}

Message& Message::fill(std::initializer_list<std::string_view> texts)
{
    const std::vector<Blank> blanks = blanksOf(m_text);
    std::vector<int> numbers;
    for (const Blank& blank : blanks)
        numbers.push_back(blank.number);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    // Surplus blanks wait for a later call, and surplus texts are dropped: for "%3 %1 %3" and the
    // one text "a", numbers shrinks from {1, 3} to {1} and the result is "%3 a %3".
    if (numbers.size() > texts.size())
        numbers.resize(texts.size());
    if (numbers.empty())
        return *this;
    std::string filled;
    std::size_t from = 0;
    for (const Blank& blank : blanks) {
        const auto which = std::find(numbers.begin(), numbers.end(), blank.number);
        if (which == numbers.end())
            continue;
        filled.append(m_text, from, blank.at - from);
        filled += *(texts.begin() + (which - numbers.begin()));
        from = blank.at + blank.length;
    }
    filled.append(m_text, from);
    m_text = std::move(filled);
    return *this;
}

} // namespace cli
