# cmake -DOUTPUT=<map> -DHEADERS=<headers> -P WriteExportMap.cmake
# Writes the linker version script of a shared kit library. The kit's and its platform's names
# live in the global namespace and start with a capital (classes, their members, constants,
# C-style functions) or with k and a capital (constants); their free functions with a lower-case
# first letter are read from the headers, where they are declared at the start of a line.
# Everything else, the standard library's and the JSON library's instantiations included, stays
# inside the library.
set(functions)
set(templates)
foreach(header IN LISTS HEADERS)
    # A free function template's instantiations, and the statics inside them, demangle with
    # their return type first: those match by the name anywhere.
    file(READ "${header}" content)
    string(REGEX MATCHALL "template <[^\n]*>\n[^ \n][^\n]*[ *&][a-z][A-Za-z0-9_]*\\(" declarations
        "${content}")
    foreach(declaration IN LISTS declarations)
        if(declaration MATCHES "[ *&]([a-z][A-Za-z0-9_]*)\\($")
            list(APPEND templates "${CMAKE_MATCH_1}")
        endif()
    endforeach()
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
list(REMOVE_DUPLICATES templates)
list(SORT templates)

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
foreach(template IN LISTS templates)
    string(APPEND map "      *?${template}?*;\n")
endforeach()
string(APPEND map "    };\n  local: *;\n};\n")
file(WRITE "${OUTPUT}" "${map}")
