# The portable Linux folder (component "portable", never part of a plain install): the programs, vrok2.inf, the
# Qt libraries and plugins the editor loads, qt.conf, the desktop files and a README, in one folder that runs
# wherever it is unpacked. cpack -G TGZ packs it as vrok-<version>-linux-<arch>.tar.gz;
# `cmake --install <build> --component portable --prefix <folder>` lays it out directly.
#
# The programs carry a DT_RPATH of $ORIGIN/lib, not a DT_RUNPATH: an RPATH also serves the libraries' own
# dependencies (the copied Qt libraries have no run path of their own) and the plugins Qt opens, and it comes
# before LD_LIBRARY_PATH, which Steam sets to its own runtime for the programs it starts.

find_package(Qt6 REQUIRED COMPONENTS Core)
set(VROK_QT_PLUGIN_DIR ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})

foreach(program ${vrok_programs})
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/lib")
    target_link_options(${program} PRIVATE LINKER:--disable-new-dtags)
endforeach()

set(portable COMPONENT portable EXCLUDE_FROM_ALL)
install(TARGETS ${vrok_programs} RUNTIME DESTINATION . ${portable})
install(FILES ${PROJECT_SOURCE_DIR}/data/vrok2.inf DESTINATION . ${portable})
install(FILES ${PROJECT_SOURCE_DIR}/resources/portable/qt.conf ${PROJECT_SOURCE_DIR}/resources/portable/README.txt
        DESTINATION . ${portable})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt ${portable})
vrok_install_desktop_files(${portable})

# The plugins: both windowing systems (xcb for X11 and Xwayland, as in a Steam Deck's game mode; Wayland with
# its shells and window decorations). The window's icon is XPM, which Qt reads without a plugin.
set(VROK_PORTABLE_PLUGINS
    platforms/libqxcb.so
    platforms/libqwayland-generic.so
    platforms/libqwayland-egl.so
    wayland-shell-integration/libxdg-shell.so
    wayland-decoration-client/libbradient.so
    wayland-graphics-integration-client/libqt-plugin-wayland-egl.so
)

# What every Linux desktop has and must match the system: glibc, the C++ runtime, libGL/EGL (glvnd), libX11
# and the xcb core with its extensions (not xcb-util's libraries), fontconfig and freetype. These, and what
# only they need, stay out; everything else the programs and plugins load goes into lib/.
set(VROK_PORTABLE_SYSTEM_LIBRARIES
    "^ld-linux"
    "^lib(c|m|dl|pthread|rt|resolv|util|anl)\\\\.so"
    "^lib(stdc\\\\+\\\\+|gcc_s)\\\\.so"
    "^lib(GL|GLX|GLdispatch|OpenGL|EGL|GLESv1_CM|GLESv2)\\\\.so"
    "^libX11(-xcb)?\\\\.so"
    "^libxcb(-(composite|damage|dpms|dri2|dri3|glx|present|randr|record|render|res|screensaver|shape|shm|sync|xf86dri|xfixes|xinerama|xinput|xkb|xtest|xv|xvmc))?\\\\.so"
    "^lib(fontconfig|freetype)\\\\.so"
)

set(vrok_program_files)
foreach(program ${vrok_programs})
    list(APPEND vrok_program_files $<TARGET_FILE:${program}>)
endforeach()
install(CODE "
    set(VROK_PORTABLE_PROGRAMS \"${vrok_program_files}\")
    set(VROK_QT_PLUGIN_DIR \"${VROK_QT_PLUGIN_DIR}\")
    set(VROK_PORTABLE_PLUGINS \"${VROK_PORTABLE_PLUGINS}\")
    set(VROK_PORTABLE_SYSTEM_LIBRARIES \"${VROK_PORTABLE_SYSTEM_LIBRARIES}\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/PortableLibraries.cmake\")
" ${portable})
