#pragma once

#include <QFont>

#include <string_view>

namespace window {

// Whether `font`, with the fonts it falls back on, has a glyph for every
// character of `text`. Where it has none, Qt draws an empty box instead: on
// a system without any font, say.
bool fontCanShow(const QFont& font, std::string_view text);

} // namespace window
