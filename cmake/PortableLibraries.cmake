# Run by `cmake --install` for the portable folder: copies the Qt plugins and every library the programs and the
# plugins need, but the system's own, into the folder. Set by the install rule: VROK_PORTABLE_PROGRAMS (the
# built programs), VROK_QT_PLUGIN_DIR, VROK_PORTABLE_PLUGINS (paths under it), VROK_PORTABLE_SYSTEM_LIBRARIES
# (patterns of the library names that stay out).

set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

set(plugins)
foreach(plugin IN LISTS VROK_PORTABLE_PLUGINS)
    set(file "${VROK_QT_PLUGIN_DIR}/${plugin}")
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "The portable folder needs the Qt plugin ${file} (Debian: qt6-base-dev, qt6-wayland)")
    endif()
    get_filename_component(subfolder "${plugin}" DIRECTORY)
    file(INSTALL "${file}" DESTINATION "${folder}/plugins/${subfolder}")
    list(APPEND plugins "${file}")
endforeach()

file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${VROK_PORTABLE_PROGRAMS}
    MODULES ${plugins}
    RESOLVED_DEPENDENCIES_VAR libraries
    UNRESOLVED_DEPENDENCIES_VAR unresolved
    PRE_EXCLUDE_REGEXES ${VROK_PORTABLE_SYSTEM_LIBRARIES}
)
if(unresolved)
    message(FATAL_ERROR "Libraries of the portable folder not found on this system: ${unresolved}")
endif()

# Each library once, under the name the programs ask for, as a plain file (no chain of links in the archive).
foreach(library IN LISTS libraries)
    get_filename_component(name "${library}" NAME)
    file(REAL_PATH "${library}" real)
    file(INSTALL "${real}" DESTINATION "${folder}/lib" RENAME "${name}")
endforeach()
list(LENGTH libraries count)
message(STATUS "Portable folder: ${count} libraries in ${folder}/lib")
