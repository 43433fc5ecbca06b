# cmake -DIN=FILE -DOUT=FILE.cpp -DNAMESPACE=ns -DFUNCTION=Name -P EmbedFile.cmake
# Writes a C++ source whose function ns::Name() returns FILE's bytes as a std::string_view.
file(READ ${IN} hex HEX)
get_filename_component(name ${IN} NAME)
string(LENGTH "${hex}" digits)
math(EXPR bytes "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${hex}")
file(WRITE ${OUT}.new "// Made by cmake/EmbedFile.cmake from ${name}.\n#include <string_view>\n\nnamespace ${NAMESPACE} {\nnamespace {\nconstexpr char kBytes[] = {\n    ${body}};\n}  // namespace\nstd::string_view ${FUNCTION}() { return {kBytes, ${bytes}}; }\n}  // namespace ${NAMESPACE}\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
