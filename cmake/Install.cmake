# The installed layout: the programs and the item info file together in one folder (the programs look for
# vrok2.inf beside their own file), links to them on the PATH, and the desktop entry and icons where desktops
# find them. On Windows everything goes into one folder.

if(WIN32)
    set(VROK_INSTALL_PROGRAM_DIR .)
else()
    set(VROK_INSTALL_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/vrok)
endif()

set(vrok_programs)
foreach(program vrok vrok-inspect vrok-edit)
    if(TARGET ${program})
        list(APPEND vrok_programs ${program})
    endif()
endforeach()
if(vrok_programs)
    install(TARGETS ${vrok_programs} RUNTIME DESTINATION ${VROK_INSTALL_PROGRAM_DIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/vrok2.inf DESTINATION ${VROK_INSTALL_PROGRAM_DIR})

# The desktop entry, the icons and the AppStream metadata where desktops and software centers find them.
set(VROK_APPSTREAM_ID org.example.vrok)
function(vrok_install_desktop_files)
    set(resources ${PROJECT_SOURCE_DIR}/resources)
    install(FILES ${resources}/vrok.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications ${ARGN})
    install(FILES ${resources}/vrok-16.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/16x16/apps
            RENAME vrok.png ${ARGN})
    install(FILES ${resources}/vrok-32.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps
            RENAME vrok.png ${ARGN})
    install(FILES ${resources}/vrok.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps ${ARGN})
    install(FILES ${resources}/${VROK_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
            ${ARGN})
endfunction()

if(NOT WIN32)
    file(RELATIVE_PATH vrok_link_target /${CMAKE_INSTALL_BINDIR} /${VROK_INSTALL_PROGRAM_DIR})
    foreach(program ${vrok_programs})
        install(CODE "
            set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
            file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
            file(CREATE_LINK \"${vrok_link_target}/${program}\" \"\${link}\" SYMBOLIC)
            message(STATUS \"Installing: \${link} -> ${vrok_link_target}/${program}\")
            # The portable folder's run path has no meaning here.
            file(RPATH_REMOVE FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VROK_INSTALL_PROGRAM_DIR}/${program}\")
        ")
    endforeach()

    # A manual page for each program, compressed as Debian keeps them (no name or time in the gzip header).
    find_program(VROK_GZIP gzip REQUIRED)
    set(vrok_man_pages)
    foreach(program ${vrok_programs})
        set(page ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
        add_custom_command(OUTPUT ${page}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
            COMMAND ${VROK_GZIP} -9nc ${PROJECT_SOURCE_DIR}/resources/man/${program}.1 > ${page}
            DEPENDS ${PROJECT_SOURCE_DIR}/resources/man/${program}.1)
        list(APPEND vrok_man_pages ${page})
    endforeach()
    if(vrok_man_pages)
        add_custom_target(vrok_man_pages ALL DEPENDS ${vrok_man_pages})
        install(FILES ${vrok_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()

    # What a Debian package carries beside the programs: the licence as a copyright file, the changelog, and the
    # one lintian override the package cannot do without (its reason in the file).
    set(debian ${PROJECT_SOURCE_DIR}/resources/debian)
    set(changelog ${PROJECT_BINARY_DIR}/debian/changelog.gz)
    add_custom_command(OUTPUT ${changelog}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/debian
        COMMAND ${VROK_GZIP} -9nc ${debian}/changelog > ${changelog}
        DEPENDS ${debian}/changelog)
    add_custom_target(vrok_changelog ALL DEPENDS ${changelog})
    install(FILES ${debian}/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vrok)
    install(FILES ${debian}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vrok)

    if(TARGET vrok)
        vrok_install_desktop_files()
        include(${CMAKE_CURRENT_LIST_DIR}/Portable.cmake)
    endif()
endif()

# On Windows a release zip: the programs, the catalog, a short README and the licence, in one folder.
if(WIN32)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/windows/README.txt DESTINATION ${VROK_INSTALL_PROGRAM_DIR})
    # The licence is copied when the package is made, so the zip always carries the repository's own.
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${VROK_INSTALL_PROGRAM_DIR} RENAME LICENSE.txt
            OPTIONAL)
endif()

set(CPACK_PACKAGE_NAME vrok)
set(CPACK_PACKAGE_VENDOR "Vrok developers")
set(CPACK_PACKAGE_CONTACT "The Vrok developers <vrok@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Inventory editor for Fallout 2 saved games")
# The extended description, in lines short enough for Debian's tools.
set(CPACK_PACKAGE_DESCRIPTION "A small single-window editor for the player's inventory inside Fallout 2
saved games: add any item, remove an entry, exchange an item for another of
its category or change its count, each written into the save as the game
itself would have made it. Every save is written whole to a new file and
renamed over the old one, after a backup of the save beside it.

It finds the game where Wine, Steam with Proton, Heroic or Lutris installed
it, and reads a modded game's items from the game's own data. The command-line
tools vrok-inspect and vrok-edit show and make the same edits without a
window.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
# What differs between the generators (the portable archive's own component and layout) is set when cpack runs.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackOptions.cmake)
set(VROK_PORTABLE_NAME vrok-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_VROK_PORTABLE_NAME ${VROK_PORTABLE_NAME})
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME vrok-${PROJECT_VERSION}-windows-x64)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    # A tool for a game, not a game: "games" is for packages that hold one.
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # Metric-compatible stand-in for the window's "MS Sans Serif".
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
    # Qt's own texts (a text box's menu) in the window's language; the window's translation is built in.
    set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-translations-l10n")
endif()
include(CPack)
