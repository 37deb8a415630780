#pragma once

#include <concepts>
#include <optional>
#include <utility>

namespace orbitplot {

// What a check that gives back no value of its own takes: the input
// passed.
struct Accepted {};

// Why an input is refused, in words for the user; as a check returns it, it
// becomes the refusal of whatever that check gives back.
template <class Message>
struct Refused {
    Message why;
};

template <class Message>
Refused<Message> refused(Message why)
{
    return {std::move(why)};
}

// What a check of the user's input gives: the value it took from it, or
// why it refused it. Every check that refuses input says so in one of
// these, the message of the kind its room speaks (std::string, or a
// toolkit's text that keeps the bytes the user gave).
template <class Message, class Value = Accepted>
class Checked {
public:
    Checked()
        requires std::same_as<Value, Accepted>
        : m_value(Accepted{})
    {
    }
    Checked(Value value) : m_value(std::move(value)) {}
    Checked(Refused<Message> refusal) : m_why(std::move(refusal.why)) {}

    bool taken() const { return m_value.has_value(); }
    explicit operator bool() const { return taken(); }
    // Only where taken().
    const Value& value() const& { return *m_value; }
    Value&& value() && { return std::move(*m_value); }
    const Value& operator*() const& { return *m_value; }
    const Value* operator->() const { return &*m_value; }
    // Only where it was refused.
    const Message& why() const { return m_why; }

private:
    std::optional<Value> m_value;
    Message m_why{};
};

} // namespace orbitplot
