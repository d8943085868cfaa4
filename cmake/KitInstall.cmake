# How the kit's libraries are installed and found by hosts: headers under
# include/zelvanokit/<folder>/, the libraries with their CMake package and pkg-config file,
# the bundle under share/zelvanokit/, and a Debian package of all of it.
include(CMakePackageConfigHelpers)

set(ZV_KIT_BUNDLE_NAME "ZelvanoKit.bundle")
set(ZV_KIT_BUNDLE_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/zelvanokit/${ZV_KIT_BUNDLE_NAME}")
set(ZV_KIT_CMAKE_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/ZelvanoKit")
set(ZV_KIT_EXPORT_MAP "${CMAKE_BINARY_DIR}/zelvanokit.map")

# Where the kit's code may find its installed bundle, relative to the library (or the host's
# executable, for a static kit) and absolute as configured; the build tree's bundle serves only
# binaries inside the build tree.
function(zv_kit_bundle_locations target)
    set(root "/zv-install-root")
    file(RELATIVE_PATH fromLibrary "${root}/${CMAKE_INSTALL_LIBDIR}"
        "${root}/${ZV_KIT_BUNDLE_INSTALL_DIR}")
    file(RELATIVE_PATH fromExecutable "${root}/${CMAKE_INSTALL_BINDIR}"
        "${root}/${ZV_KIT_BUNDLE_INSTALL_DIR}")
    target_compile_definitions(${target} PRIVATE
        ZV_KIT_BUNDLE_FROM_LIBRARY="${fromLibrary}"
        ZV_KIT_BUNDLE_FROM_EXECUTABLE="${fromExecutable}"
        ZV_KIT_BUNDLE_INSTALLED="${CMAKE_INSTALL_PREFIX}/${ZV_KIT_BUNDLE_INSTALL_DIR}"
        ZV_BUILD_TREE="${CMAKE_BINARY_DIR}"
        ZV_BUILD_TREE_KIT_BUNDLE="${ZV_KIT_BUNDLE_DIR}")
endfunction()

# A library of the kit or its platform layer: installed with its folder's headers, and, when
# shared, exporting only the kit's and the platform's own names.
function(zv_kit_library_rules name folder)
    file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.h")
    install(FILES ${headers} DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/zelvanokit/${folder}")
    install(TARGETS ${name} EXPORT ZelvanoKitTargets)
    set_property(GLOBAL APPEND PROPERTY ZV_KIT_HEADERS ${headers})
    get_target_property(type ${name} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY ZV_KIT_LIBRARIES ${name})
    if(type STREQUAL "SHARED_LIBRARY")
        target_link_options(${name} PRIVATE "LINKER:--version-script=${ZV_KIT_EXPORT_MAP}")
        set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS "${ZV_KIT_EXPORT_MAP}")
        set_property(TARGET ${name} PROPERTY INSTALL_RPATH "$ORIGIN")
        add_dependencies(${name} zelvano_export_map)
    endif()
endfunction()

# The linker's list of exported names, remade whenever a header of the kit changes.
function(zv_kit_export_map)
    get_property(headers GLOBAL PROPERTY ZV_KIT_HEADERS)
    add_custom_command(OUTPUT "${ZV_KIT_EXPORT_MAP}"
        COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${ZV_KIT_EXPORT_MAP}" "-DHEADERS=${headers}"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WriteExportMap.cmake"
        DEPENDS ${headers} "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/WriteExportMap.cmake"
        COMMENT "Listing the kit's exported names"
        VERBATIM)
    add_custom_target(zelvano_export_map DEPENDS "${ZV_KIT_EXPORT_MAP}")
endfunction()

# The bundle in the build tree: resources/ and the given fonts, copied again only when one of
# them changes.
function(zv_kit_bundle)
    set(fonts ${ARGN})
    file(GLOB resources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/*")
    set(copies)
    foreach(file IN LISTS resources fonts)
        get_filename_component(fileName "${file}" NAME)
        list(APPEND copies "${ZV_KIT_BUNDLE_DIR}/${fileName}")
    endforeach()
    add_custom_command(OUTPUT ${copies}
        COMMAND ${CMAKE_COMMAND} -E make_directory "${ZV_KIT_BUNDLE_DIR}"
        COMMAND ${CMAKE_COMMAND} -E copy ${resources} ${fonts} "${ZV_KIT_BUNDLE_DIR}"
        DEPENDS ${resources} ${fonts}
        COMMENT "Assembling the kit's bundle"
        VERBATIM)
    add_custom_target(zelvano_bundle ALL DEPENDS ${copies})
    install(DIRECTORY "${ZV_KIT_BUNDLE_DIR}/" DESTINATION "${ZV_KIT_BUNDLE_INSTALL_DIR}")
endfunction()

# The CMake package, the pkg-config file and the Debian package, once every library is made.
function(zv_kit_package_files)
    install(EXPORT ZelvanoKitTargets NAMESPACE ZelvanoKit::
        DESTINATION "${ZV_KIT_CMAKE_INSTALL_DIR}")
    configure_package_config_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ZelvanoKitConfig.cmake.in"
        "${CMAKE_BINARY_DIR}/ZelvanoKitConfig.cmake"
        INSTALL_DESTINATION "${ZV_KIT_CMAKE_INSTALL_DIR}")
    write_basic_package_version_file("${CMAKE_BINARY_DIR}/ZelvanoKitConfigVersion.cmake"
        COMPATIBILITY SameMinorVersion)
    install(FILES "${CMAKE_BINARY_DIR}/ZelvanoKitConfig.cmake"
        "${CMAKE_BINARY_DIR}/ZelvanoKitConfigVersion.cmake"
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ZelvanoKitDependencies.cmake"
        DESTINATION "${ZV_KIT_CMAKE_INSTALL_DIR}")

    # Dependents before what they depend on, as a static link wants them.
    get_property(libraries GLOBAL PROPERTY ZV_KIT_LIBRARIES)
    list(REVERSE libraries)
    list(TRANSFORM libraries PREPEND "-l")
    list(JOIN libraries " " ZV_KIT_PC_LIBS)
    get_property(modules GLOBAL PROPERTY ZV_KIT_PKG_CONFIG_MODULES)
    list(JOIN modules " " ZV_KIT_PC_REQUIRES)
    set(root "/zv-install-root")
    file(RELATIVE_PATH ZV_KIT_PC_TO_PREFIX "${root}/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "${root}")
    configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/zelvanokit.pc.in"
        "${CMAKE_BINARY_DIR}/zelvanokit.pc" @ONLY)
    install(FILES "${CMAKE_BINARY_DIR}/zelvanokit.pc"
        DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

    get_property(debianPackages GLOBAL PROPERTY ZV_KIT_DEBIAN_PACKAGES)
    list(APPEND debianPackages pkg-config gstreamer1.0-plugins-base gstreamer1.0-plugins-good)
    list(JOIN debianPackages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGE_NAME zelvanokit-dev)
    set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
        "ZelvanoKit turn-by-turn navigation kit: headers, libraries, bundle, CMake package")
    set(CPACK_PACKAGE_CONTACT "ZelvanoKit developers <zelvanokit@localhost>")
    set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
    include(CPack)
endfunction()
