# Turns a window's description (the Qt front-end's Unit1.ui, Unit2.ui) into a C++ table for the Windows front-end,
# so both draw the same window from one file. Run as:
#   cmake -DUI=<file.ui> -DOUT=<header> -DNAMESPACE=<C++ namespace> -P FormFromUi.cmake
# It reads the one-line properties Qt Designer writes; anything else it cannot read stops the build. The form has
# one drop-down box with fixed entries; any other drop-down box is filled by the program.

include(${CMAKE_CURRENT_LIST_DIR}/XmlText.cmake)

file(READ "${UI}" content)
if(content MATCHES ";")
    message(FATAL_ERROR "${UI}: a ';' cannot be read by this script")
endif()
string(REPLACE "\n" ";" lines "${content}")

# An attribute's or element's text as a C++ wide string literal.
function(ui_literal text out)
    xml_text("${text}" text)
    wide_literal("${text}" literal)
    set(${out} "${literal}" PARENT_SCOPE)
endfunction()

set(controls)
set(tabstops)
set(slot_items)
set(current "")
set(in_item FALSE)
foreach(line IN LISTS lines)
    if(NOT form_class AND line MATCHES "<class>([^<]+)</class>")
        set(form_class "${CMAKE_MATCH_1}")
    elseif(line MATCHES "<widget class=\"([^\"]+)\" name=\"([^\"]+)\">")
        set(current "${CMAKE_MATCH_2}")
        if(NOT form_name)
            set(form_name "${current}")
        else()
            list(APPEND controls "${current}")
            set(class_${current} "${CMAKE_MATCH_1}")
            set(text_${current} "L\"\"")
            set(hint_${current} "nullptr")
            set(enabled_${current} "true")
        endif()
    elseif(line MATCHES "<property name=\"geometry\"><rect><x>([0-9]+)</x><y>([0-9]+)</y><width>([0-9]+)</width><height>([0-9]+)</height>")
        set(rect_${current} "${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}")
        set(size_${current} "${CMAKE_MATCH_3}" "${CMAKE_MATCH_4}")
    elseif(line MATCHES "<item><property name=\"text\"><string[^>]*>(.*)</string></property></item>")
        ui_literal("${CMAKE_MATCH_1}" item)
        list(APPEND slot_items "${item}")
        set(items_owner "${current}")
    elseif(line MATCHES "<property name=\"(text|windowTitle)\"><string[^>]*>(.*)</string></property>")
        ui_literal("${CMAKE_MATCH_2}" text)
        set(text_${current} "${text}")
    elseif(line MATCHES "<property name=\"toolTip\"><string>(.*)</string></property>")
        ui_literal("${CMAKE_MATCH_1}" hint)
        set(hint_${current} "${hint}")
    elseif(line MATCHES "<property name=\"enabled\"><bool>(true|false)</bool>")
        set(enabled_${current} "${CMAKE_MATCH_1}")
    elseif(line MATCHES "<property name=\"maxVisibleItems\"><number>([0-9]+)</number>")
        set(visible_items "${CMAKE_MATCH_1}")
    elseif(line MATCHES "<tabstop>([^<]+)</tabstop>")
        list(APPEND tabstops "${CMAKE_MATCH_1}")
    elseif(line MATCHES "</widget>")
        set(current "")
    endif()
endforeach()

foreach(name IN ITEMS ${form_name} ${controls})
    if(NOT DEFINED rect_${name})
        message(FATAL_ERROR "${UI}: no geometry for ${name}")
    endif()
endforeach()
if(NOT items_owner OR NOT visible_items)
    message(FATAL_ERROR "${UI}: no drop-down box entries")
endif()
if(NOT NAMESPACE)
    message(FATAL_ERROR "FormFromUi.cmake: no NAMESPACE given")
endif()

set(body "")
foreach(name IN LISTS controls)
    list(FIND tabstops "${name}" tab)
    string(APPEND body "    {\"${name}\", \"${class_${name}}\", {${rect_${name}}}, ${text_${name}}, ${hint_${name}}, ${tab}, ${enabled_${name}}},\n")
endforeach()
list(JOIN slot_items ", " items)
list(GET size_${form_name} 0 client_width)
list(GET size_${form_name} 1 client_height)

set(header "// Made by FormFromUi.cmake from ${UI}; edit that file instead.
#pragma once

#include \"window-win32/FormDescription.h\"

namespace ${NAMESPACE} {

// The context of the form's texts in a translation (window-win32/Translation.h).
inline constexpr const char* kContext = \"${form_class}\";
inline constexpr const wchar_t* kCaption = ${text_${form_name}};
inline constexpr int kClientWidth = ${client_width};
inline constexpr int kClientHeight = ${client_height};

// In the order in which the form creates them.
inline constexpr vrok::form::Control kControls[] = {
${body}};

// The drop-down box and its entries.
inline constexpr const char* kComboBox = \"${items_owner}\";
inline constexpr const wchar_t* kComboItems[] = {${items}};
inline constexpr int kComboVisibleItems = ${visible_items};

} // namespace ${NAMESPACE}
")
write_header_if_changed("${OUT}" "${header}")
