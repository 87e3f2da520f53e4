# Turns a translation of the Qt window (vrok_<language>.ts, kept with Qt Linguist's tools) into a C++ table for the
# Windows window, so both show the same texts. Run as:
#   cmake -DTS=<file.ts> -DOUT=<header> -DNAMESPACE=<C++ namespace> -P TranslationFromTs.cmake
# It reads the one-line elements lupdate writes; a translation left unfinished stops the build, for the Qt window
# would show its Czech source there.

# The entities lupdate writes are undone first, so their ';' is not taken for CMake's list separator; "&amp;" last.
include(${CMAKE_CURRENT_LIST_DIR}/XmlText.cmake)

file(READ "${TS}" content)
xml_text("${content}" content)
if(content MATCHES ";")
    message(FATAL_ERROR "${TS}: a ';' cannot be read by this script")
endif()
string(REPLACE "\n" ";" lines "${content}")


set(body "")
set(context "")
set(source "")
foreach(line IN LISTS lines)
    if(line MATCHES "<name>([^<]+)</name>")
        set(context "${CMAKE_MATCH_1}")
    elseif(line MATCHES "<source>(.*)</source>")
        wide_literal("${CMAKE_MATCH_1}" source)
    elseif(line MATCHES "<translation type=\"(vanished|obsolete)\"")
        set(source "")
    elseif(line MATCHES "<translation type=\"unfinished\"")
        message(FATAL_ERROR "${TS}: the translation of ${source} in ${context} is unfinished")
    elseif(line MATCHES "<translation>(.*)</translation>")
        if(NOT context OR NOT source)
            message(FATAL_ERROR "${TS}: a translation outside a context's message")
        endif()
        wide_literal("${CMAKE_MATCH_1}" translation)
        string(APPEND body "    {\"${context}\", ${source}, ${translation}},\n")
        set(source "")
    elseif(line MATCHES "<(source|translation)[ >]")
        message(FATAL_ERROR "${TS}: a text on more than one line cannot be read by this script: ${line}")
    endif()
endforeach()

set(header "// Made by TranslationFromTs.cmake from ${TS}; edit that file instead.
#pragma once

#include \"window-win32/FormDescription.h\"

namespace ${NAMESPACE} {

inline constexpr vrok::form::Translation kTexts[] = {
${body}};

} // namespace ${NAMESPACE}
")
write_header_if_changed("${OUT}" "${header}")
