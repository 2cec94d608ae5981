# Invoked in script mode by embed_file(): writes INPUT's bytes as a char array.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX MATCH "^(.*)::([^:]+)$" _ "${SYMBOL}")
set(ns "${CMAKE_MATCH_1}")
set(name "${CMAKE_MATCH_2}")
file(WRITE ${OUTPUT}
"// Generated from ${INPUT}; do not edit.\n#include <string_view>\n\nnamespace ${ns} {\nnamespace {\nconst char kBytes[] = {\n${bytes}\n'\\0'};\n}  // namespace\nextern const std::string_view ${name};\nconst std::string_view ${name}{kBytes, ${size}};\n}  // namespace ${ns}\n")
