# cmake -DOUTPUT=<map> -DHEADERS=<headers> -P WriteExportMap.cmake
# Writes the linker version script of a shared kit library. The kit's and its platform's names
# live in the global namespace and start with a capital (classes, their members, constants,
# C-style functions) or with k and a capital (constants); their free functions with a lower-case
# first letter are read from the headers, where they are declared at the start of a line.
# Everything else, the standard library's and the JSON library's instantiations included, stays
# inside the library.
set(functions)
foreach(header IN LISTS HEADERS)
    file(STRINGS "${header}" lines REGEX "^[A-Za-z].*[ *&][a-z][A-Za-z0-9_]*\\(")
    foreach(line IN LISTS lines)
        if(line MATCHES "^(class|struct|enum|using|typedef|template|namespace|return) ")
            continue()
        endif()
        if(line MATCHES "[ *&]([a-z][A-Za-z0-9_]*)\\(")
            list(APPEND functions "${CMAKE_MATCH_1}")
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES functions)
list(SORT functions)

set(map "{\n  global:\n    extern \"C++\" {\n")
foreach(pattern
        "[A-Z]*" "k[A-Z]*" "operator*"
        "typeinfo?for?[A-Z]*" "typeinfo?name?for?[A-Z]*" "vtable?for?[A-Z]*"
        "construction?vtable?for?[A-Z]*" "guard?variable?for?[A-Z]*" "guard?variable?for?k[A-Z]*"
        "non-virtual?thunk?to?[A-Z]*" "virtual?thunk?to?[A-Z]*")
    string(APPEND map "      ${pattern};\n")
endforeach()
foreach(function IN LISTS functions)
    string(APPEND map "      ${function}?*;\n")
endforeach()
string(APPEND map "    };\n  local: *;\n};\n")
file(WRITE "${OUTPUT}" "${map}")
