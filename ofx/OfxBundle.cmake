# orbiterra_add_ofx_bundle(TARGET target NAME Name BUNDLE_DIR dir SOURCES ...
#                          [LIBS ...] [RESOURCES path...] [RESOURCE_FOLDERS folder name ...]
#                          [INSTALL_DESTINATION dir] [NO_INSTALL])
#
# Builds an OFX plug-in module from SOURCES, linked with the whole support layer and LIBS, and stages it as
#   <BUNDLE_DIR>/Contents/Linux-x86-64/<Name>.ofx
# BUNDLE_DIR is normally <build>/<Name>.ofx.bundle. Each RESOURCES entry (a folder's contents or a file) is
# copied into <BUNDLE_DIR>/Contents/Resources/ after every build; each RESOURCE_FOLDERS pair copies a
# folder's contents into <BUNDLE_DIR>/Contents/Resources/<name>/. `cmake --install` puts the bundle into
# <prefix>/<INSTALL_DESTINATION>/<Name>.ofx.bundle (default destination: ORBITERRA_OFX_INSTALL_DIR), unless
# NO_INSTALL is given (test bundles).
# The module is compiled with hidden visibility and exports only OfxGetNumberOfPlugins and OfxGetPlugin.

set(ORBITERRA_OFX_INSTALL_DIR "OFX/Plugins" CACHE STRING "Folder below the install prefix that receives OFX bundles")
set(ORBITERRA_OFX_EXPORTS_MAP "${CMAKE_CURRENT_LIST_DIR}/exports.map" CACHE INTERNAL "Version script of OFX modules")

function(orbiterra_add_ofx_bundle)
  cmake_parse_arguments(B "NO_INSTALL" "TARGET;NAME;BUNDLE_DIR;INSTALL_DESTINATION" "SOURCES;LIBS;RESOURCES;RESOURCE_FOLDERS" ${ARGN})
  if(NOT B_TARGET OR NOT B_BUNDLE_DIR OR NOT B_SOURCES)
    message(FATAL_ERROR "orbiterra_add_ofx_bundle needs TARGET, BUNDLE_DIR and SOURCES")
  endif()
  if(NOT B_NAME)
    set(B_NAME ${B_TARGET})
  endif()
  if(NOT B_INSTALL_DESTINATION)
    set(B_INSTALL_DESTINATION "${ORBITERRA_OFX_INSTALL_DIR}")
  endif()

  add_library(${B_TARGET} MODULE ${B_SOURCES})
  orbiterra_warnings(${B_TARGET})
  target_link_libraries(${B_TARGET} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,ofxsupport>" ${B_LIBS})
  target_compile_options(${B_TARGET} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden -fno-gnu-unique)
  target_link_options(${B_TARGET} PRIVATE "LINKER:--version-script=${ORBITERRA_OFX_EXPORTS_MAP}"
                      "LINKER:--no-undefined")
  set_target_properties(${B_TARGET} PROPERTIES
    PREFIX ""
    SUFFIX ".ofx"
    OUTPUT_NAME "${B_NAME}"
    LIBRARY_OUTPUT_DIRECTORY "${B_BUNDLE_DIR}/Contents/Linux-x86-64"
    LINK_DEPENDS "${ORBITERRA_OFX_EXPORTS_MAP}")

  foreach(resource ${B_RESOURCES})
    if(IS_DIRECTORY "${resource}")
      file(GLOB_RECURSE resource_files CONFIGURE_DEPENDS "${resource}/*")
      add_custom_command(TARGET ${B_TARGET} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_directory "${resource}" "${B_BUNDLE_DIR}/Contents/Resources"
        VERBATIM)
    else()
      set(resource_files "${resource}")
      add_custom_command(TARGET ${B_TARGET} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory "${B_BUNDLE_DIR}/Contents/Resources"
        COMMAND ${CMAKE_COMMAND} -E copy "${resource}" "${B_BUNDLE_DIR}/Contents/Resources/"
        VERBATIM)
    endif()
    # The copy runs after a link only, so a changed resource file relinks the module.
    set_property(TARGET ${B_TARGET} APPEND PROPERTY LINK_DEPENDS ${resource_files})
  endforeach()

  set(named_folders ${B_RESOURCE_FOLDERS})
  while(named_folders)
    list(POP_FRONT named_folders folder name)
    file(GLOB_RECURSE resource_files CONFIGURE_DEPENDS "${folder}/*")
    add_custom_command(TARGET ${B_TARGET} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_directory "${folder}" "${B_BUNDLE_DIR}/Contents/Resources/${name}"
      VERBATIM)
    set_property(TARGET ${B_TARGET} APPEND PROPERTY LINK_DEPENDS ${resource_files})
  endwhile()

  if(B_NO_INSTALL)
    return()
  endif()
  set(installed "${B_INSTALL_DESTINATION}/${B_NAME}.ofx.bundle/Contents")
  # Executable like the staged module (Debian's CMake installs modules without the x bits otherwise).
  install(TARGETS ${B_TARGET} LIBRARY DESTINATION "${installed}/Linux-x86-64"
          PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  foreach(resource ${B_RESOURCES})
    if(IS_DIRECTORY "${resource}")
      install(DIRECTORY "${resource}/" DESTINATION "${installed}/Resources" USE_SOURCE_PERMISSIONS)
    else()
      install(FILES "${resource}" DESTINATION "${installed}/Resources")
    endif()
  endforeach()
  set(named_folders ${B_RESOURCE_FOLDERS})
  while(named_folders)
    list(POP_FRONT named_folders folder name)
    install(DIRECTORY "${folder}/" DESTINATION "${installed}/Resources/${name}" USE_SOURCE_PERMISSIONS)
  endwhile()
endfunction()
