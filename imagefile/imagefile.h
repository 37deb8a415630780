#pragma once

#include "errors/errors.h"
#include "files/warningsink.h"

#include "picture/image.h"

#include <functional>
#include <string>
#include <string_view>

namespace imagefile {

// Writes `image` to `path`, the bytes of a file's name, in `format` (as
// formats.h names them), or to standard output for "-", as
// files::writeBytes() writes bytes (files/safewrite.h): a failure leaves
// the file as it was and nothing else behind, and beforeCommit(), if
// given, is called once the new file is complete, before it is put in
// place; what the new copy cannot keep of the old file is told to `warn`.
// Throws files::WriteError.
void writeImage(const picture::Image& image, const std::string& path, std::string_view format,
                const std::function<void()>& beforeCommit = {}, const files::WarningSink& warn = {});

} // namespace imagefile
