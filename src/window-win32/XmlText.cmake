# What the form and translation readers share: the texts of Qt's XML files (Unit1.ui, vrok_<language>.ts) as C++
# wide string literals, and the header written.

# The entities Qt's tools write, undone; "&amp;" last, so "&amp;lt;" stays "&lt;".
function(xml_text text out)
    string(REPLACE "&lt;" "<" text "${text}")
    string(REPLACE "&gt;" ">" text "${text}")
    string(REPLACE "&quot;" "\"" text "${text}")
    string(REPLACE "&apos;" "'" text "${text}")
    string(REPLACE "&amp;" "&" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A text as a C++ wide string literal.
function(wide_literal text out)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    set(${out} "L\"${text}\"" PARENT_SCOPE)
endfunction()

# Written only when it changed, so an unchanged description rebuilds nothing.
function(write_header_if_changed path header)
    set(old "")
    if(EXISTS "${path}")
        file(READ "${path}" old)
    endif()
    if(NOT old STREQUAL header)
        file(WRITE "${path}" "${header}")
    endif()
endfunction()
