# Writes OUTPUT, a C++ source that holds the bytes of FONT as
# glyphs::carriedFont.
file(READ ${FONT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Lines of 16 bytes.
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT} "// Made from the font file by glyphs/embedfont.cmake.
#include \"glyphs/carriedfont.h\"

namespace glyphs {

namespace {

const unsigned char bytes[${size}] = {
    ${bytes}
};

} // namespace

std::span<const unsigned char> carriedFont()
{
    return bytes;
}

} // namespace glyphs
")
