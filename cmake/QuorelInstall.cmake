# What `cmake --install` lays out for host projects:
#   lib/Quorel.framework/         the Quorel library and its resources (its bundle)
#   lib/Quillanstrove.framework/  the companion library (its bundle)
#   lib/libplatform_*.so          the platform services the public headers expose
#   include/Quorel/, include/<service>/   the public headers and those services' headers
#   lib/cmake/Quorel/             the CMake package: find_package(Quorel), Quorel::Quorel
# A host links Quorel::Quorel; the platform libraries come with it as its link interface.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUOREL_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quorel)

# The platform services a host sees through Quorel's public headers, in link order.
set(quorel_exposed_services foundation dispatch reactive corevideo coregraphics coremedia coreimage
  quartzcore uikit avfoundation vision)

# Include folders given as build-tree paths hold only in the build tree; installed targets find
# their headers under include/ instead.
function(quorel_install_includes target)
  get_target_property(directories ${target} INTERFACE_INCLUDE_DIRECTORIES)
  if(NOT directories)
    return()
  endif()
  set(wrapped)
  foreach(directory IN LISTS directories)
    if(directory MATCHES "^\\$<")
      list(APPEND wrapped "${directory}")
    else()
      list(APPEND wrapped "$<BUILD_INTERFACE:${directory}>")
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY INTERFACE_INCLUDE_DIRECTORIES
    ${wrapped} "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")
endfunction()

# A framework: its library and everything else in its bundle folder, side by side, and its
# public headers.
function(quorel_install_framework target)
  get_target_property(bundle ${target} LIBRARY_OUTPUT_DIRECTORY)
  get_filename_component(bundleName ${bundle} NAME)
  set(destination ${CMAKE_INSTALL_LIBDIR}/${bundleName})
  quorel_install_includes(${target})
  # The platform libraries lie one folder up.
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/..")
  # CMake takes a folder named *.framework for an Apple framework and leaves it out of the run
  # path it gives the programs that link the library: they name the bundle folder themselves.
  target_link_options(${target} INTERFACE
    "$<BUILD_INTERFACE:LINKER:-rpath,${bundle}>"
    "$<INSTALL_INTERFACE:LINKER:-rpath,$<INSTALL_PREFIX>/${destination}>")
  install(TARGETS ${target} EXPORT QuorelTargets
    LIBRARY DESTINATION ${destination} NAMELINK_COMPONENT Development)
  install(DIRECTORY ${bundle}/ DESTINATION ${destination}
    PATTERN "lib${target}.so*" EXCLUDE)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/frameworks/${target}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endfunction()

set(quorel_platform_targets)
foreach(service IN LISTS quorel_exposed_services)
  list(APPEND quorel_platform_targets platform_${service})
  quorel_install_includes(platform_${service})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/${service} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    FILES_MATCHING PATTERN "*.h")
endforeach()
set_target_properties(${quorel_platform_targets} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${quorel_platform_targets} EXPORT QuorelTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

quorel_install_framework(Quorel)
if(TARGET Quillanstrove)
  quorel_install_framework(Quillanstrove)
endif()

install(EXPORT QuorelTargets NAMESPACE Quorel:: DESTINATION ${QUOREL_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QuorelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/QuorelConfig.cmake INSTALL_DESTINATION ${QUOREL_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QuorelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QuorelConfig.cmake ${PROJECT_BINARY_DIR}/QuorelConfigVersion.cmake
  DESTINATION ${QUOREL_INSTALL_CMAKEDIR})
