#pragma once

#include "picture/image.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace imagefile {

// The formats of the image module (imagemodule.h), loaded for them; none
// where it cannot be loaded.
std::optional<std::vector<std::string>> moduleFormats();

// Why the image module cannot be loaded; empty where it is.
std::string moduleMissing();

// `image` in `format` by Qt's writer in the image module, its bytes told
// to made() where the writer made them. Throws files::WriteError, naming
// the format, when the module cannot be loaded or its writer fails, and
// std::bad_alloc where it ran out of memory.
void moduleEncode(const picture::Image& image, std::string_view format,
                  const std::function<void(std::string_view bytes)>& made);

} // namespace imagefile
