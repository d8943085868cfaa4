# Finds the kit's system libraries for the build and records what the installed kit's
# pkg-config file and Debian package must name for them.
macro(zv_kit_package package module debianPackage)
    find_package(${package} REQUIRED ${ARGN})
    zv_record_kit_dependency("${module}" "${debianPackage}")
endmacro()

macro(zv_kit_pkg_config prefix debianPackages)
    pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${ARGN})
    zv_record_kit_dependency("${ARGN}" "${debianPackages}")
endmacro()

function(zv_record_kit_dependency modules debianPackages)
    if(NOT modules STREQUAL "-")
        set_property(GLOBAL APPEND PROPERTY ZV_KIT_PKG_CONFIG_MODULES ${modules})
    endif()
    if(NOT debianPackages STREQUAL "-")
        set_property(GLOBAL APPEND PROPERTY ZV_KIT_DEBIAN_PACKAGES ${debianPackages})
    endif()
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/ZelvanoKitDependencies.cmake")
