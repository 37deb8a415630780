/*
 * Loads the image module once and calls its C entries for the rest of the program. module() finds
 * the library, opens it and looks up three entries. moduleMissing(), moduleFormats() and
 * moduleEncode() all start from its result, so the first call may load the library and later ones
 * reuse the outcome, a failure included. For an encoding the picture's memory is lent to the
 * module, then the module's bytes to the caller's callback.
 */
#include "imagemodulecall.h"

#include "imagemodule.h"

#include "files/failure.h"

#include "modules/moduleplace.h"
#include "modules/trustedmodule.h"

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <new>

namespace imagefile {

namespace {

// Either all three pointers are set or all are null, with the reason in `why`; callers rely on
// this and test only the one they use.
struct Module {
    OrbitplotImageFormats formats = nullptr;
    OrbitplotEncodeImage encode = nullptr;
    OrbitplotFreeImageBytes free = nullptr;
    std::string why; // where it could not be loaded
};

// Loaded once, at the first picture or list that needs it, and kept: the
// program ends soon after its pictures are written.
const Module& module()
{
    static const Module loaded = [] {
        Module m;
        constexpr std::string_view what = "image module";
        const orbitplot::Checked<std::string, std::string> place =
            modules::modulePlace("orbitplot-images.so", ORBITPLOT_BUILD_IMAGE_MODULE_DIR, what);
        if (!place) {
            m.why = place.why();
            return m;
        }
        const orbitplot::Checked<std::string, void*> opened = modules::openTrustedModule(*place, what);
        if (!opened) {
            m.why = opened.why();
            return m;
        }
        // Nothing here closes the handle, as these addresses are of use only while the module
        // stays loaded.
        m.formats = reinterpret_cast<OrbitplotImageFormats>(::dlsym(*opened, orbitplotImageFormatsName));
        m.encode = reinterpret_cast<OrbitplotEncodeImage>(::dlsym(*opened, orbitplotEncodeImageName));
        m.free = reinterpret_cast<OrbitplotFreeImageBytes>(::dlsym(*opened, orbitplotFreeImageBytesName));
        if (!m.formats || !m.encode || !m.free) {
            m.formats = nullptr;
            m.encode = nullptr;
            m.free = nullptr;
            m.why = "the image module " + *place + " lacks its entries";
        }
        return m;
    }();
    return loaded;
}

std::string upper(std::string_view name)
{
    std::string said(name);
    for (char& c : said)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return said;
}

} // namespace

std::string moduleMissing()
{
    return module().why;
}

std::optional<std::vector<std::string>> moduleFormats()
{
    const Module& m = module();
    if (!m.formats)
        return std::nullopt;
    std::vector<std::string> names;
    const std::string_view list = m.formats();
    for (std::size_t at = 0; at < list.size();) {
        // In "bmp jpeg" the first end is 3 and the next search starts at 4, where find() gives
        // npos, cut to the length 8; at = 9 then ends the loop. Two spaces in a row give end == at
        // and no name.
        const std::size_t end = std::min(list.find(' ', at), list.size());
        if (end > at)
            names.emplace_back(list.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

void moduleEncode(const picture::Image& image, std::string_view format,
                  const std::function<void(std::string_view bytes)>& made)
{
    const Module& m = module();
    if (!m.encode)
        throw files::WriteError("the " + upper(format) + " image could not be encoded (" + m.why + ")");
    const std::vector<std::string> keys = image.textKeys();
    std::vector<std::string> values;
    std::vector<const char*> keyText, valueText;
    for (const std::string& key : keys) {
        values.push_back(image.text(key));
        keyText.push_back(key.c_str());
    }
    // Taken only once `values` has stopped growing: growth moves the strings, and a short string's
    // characters may lie inside the string object itself.
    for (const std::string& value : values)
        valueText.push_back(value.c_str());
    // All of this is borrowed: `keys`, `values` and both pointer lists must outlive the encode
    // call.
    const OrbitplotImagePicture picture{image.constBits(),
                                        image.width(),
                                        image.height(),
                                        image.bytesPerLine(),
                                        int(image.format()),
                                        image.colourTable().data(),
                                        int(image.colourTable().size()),
                                        keyText.data(),
                                        valueText.data(),
                                        int(keys.size())};
    // A string_view need not end in a zero, and the entry is given no length.
    const std::string name(format);
    void* held = nullptr;
    const char* bytes = nullptr;
    std::size_t size = 0;
    char why[512] = {};
    const int failed = m.encode(&picture, name.c_str(), &held, &bytes, &size, why, sizeof why);
    // No exception crosses the C entries, so running out of memory comes back as a code and is
    // thrown on this side.
    if (failed == 2)
        throw std::bad_alloc();
    if (failed != 0)
        throw files::WriteError(why);
    // Owned before made() runs, so the bytes go back through the module's free entry even where
    // made() throws.
    const std::unique_ptr<void, OrbitplotFreeImageBytes> kept(held, m.free);
    made(std::string_view(bytes, size));
}

} // namespace imagefile
