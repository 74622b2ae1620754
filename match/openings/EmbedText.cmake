# cmake -DIN=<text file> -DOUT=<source file> -DFUNCTION=<name> -DHEADER=<include>
#       -DNAMESPACE=<namespace> -P EmbedText.cmake
# Writes a C++ source defining `std::string_view NAMESPACE::FUNCTION()` that returns the bytes of
# IN, written as numbers so any content is safe.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" hex_length)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){16})" "\\1\n    " bytes "${bytes}")
math(EXPR length "${hex_length} / 2")
file(WRITE "${OUT}.tmp" "// Generated from ${IN} by EmbedText.cmake; do not edit.
#include \"${HEADER}\"

namespace {

constexpr char kText[] = {
    ${bytes}'\\0'};

}  // namespace

std::string_view ${NAMESPACE}::${FUNCTION}() {
    return {kText, ${length}};
}
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
