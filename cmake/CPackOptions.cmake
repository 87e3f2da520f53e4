# Read by cpack for each generator. TGZ packs the portable folder (the component "portable") as one top folder;
# the others pack the ordinary installed layout.
if(CPACK_GENERATOR STREQUAL "TGZ")
    set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_ALL portable)
    set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_VROK_PORTABLE_NAME}")
    set(CPACK_ARCHIVE_FILE_NAME "${CPACK_VROK_PORTABLE_NAME}")
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
    set(CPACK_PACKAGING_INSTALL_PREFIX "/")
endif()
