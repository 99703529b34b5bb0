# One library per layer of src/, linked to exactly what its folder's README says it may depend on,
# and a check at build time that no file of src/ includes a header of a layer it may not use, and
# that no layer depends, through others, on itself.
#
# A README names a layer's dependencies on one line:
#   May depend on: `varnok_platform`, `Qt6::Widgets`.
# A folder that holds several targets names each one:
#   May depend on (`varnok_platform_os`): `varnok_platform`.
# "nothing" stands for no dependency.

set(VARNOK_LAYER_MANIFEST ${PROJECT_BINARY_DIR}/layers.cmake)
file(WRITE ${VARNOK_LAYER_MANIFEST} "# The targets of src/, their files and what each may use.\n")
set_property(GLOBAL PROPERTY VARNOK_LAYER_FILES "")
set_property(GLOBAL PROPERTY VARNOK_LAYER_TARGETS "")

# The warnings every target of the project compiles with.
function(varnok_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# Sets `out` to the dependencies that README gives `target`.
function(varnok_readme_dependencies out readme target)
  file(STRINGS ${readme} lines REGEX "^May depend on")
  set(found FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^May depend on \\(`([^`]+)`\\):(.*)$")
      if(NOT CMAKE_MATCH_1 STREQUAL target)
        continue()
      endif()
    elseif(NOT line MATCHES "^May depend on:(.*)$")
      continue()
    endif()
    set(rest "${CMAKE_MATCH_${CMAKE_MATCH_COUNT}}")
    string(REGEX MATCHALL "`[^`]+`" names "${rest}")
    list(TRANSFORM names REPLACE "`" "")
    set(found TRUE)
    break()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "${readme}: no \"May depend on\" line for ${target}")
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Notes a target's files and dependencies for the include check.
function(varnok_record_layer target readme dependencies)
  set(files)
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND files ${path})
  endforeach()
  file(APPEND ${VARNOK_LAYER_MANIFEST}
       "list(APPEND targets ${target})\n"
       "set(${target}_readme \"${readme}\")\n"
       "set(${target}_files \"${files}\")\n"
       "set(${target}_dependencies \"${dependencies}\")\n")
  set_property(GLOBAL APPEND PROPERTY VARNOK_LAYER_FILES ${files})
  set_property(GLOBAL APPEND PROPERTY VARNOK_LAYER_TARGETS ${target})
endfunction()

# varnok_layer_library(NAME SOURCES...): a static library of the folder, headers included.
function(varnok_layer_library name)
  add_library(${name} STATIC ${ARGN})
  varnok_readme_dependencies(dependencies ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${name})
  target_link_libraries(${name} PUBLIC ${dependencies})
  # Only a layer that may use Qt has anything for moc.
  if(NOT dependencies MATCHES "Qt6::")
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  varnok_warnings(${name})
  varnok_record_layer(${name} ${CMAKE_CURRENT_SOURCE_DIR}/README.md "${dependencies}" ${ARGN})
endfunction()

# varnok_layer_executable(NAME SOURCES...): a program of the folder, linked the same way.
function(varnok_layer_executable name)
  qt_add_executable(${name} ${ARGN})
  varnok_readme_dependencies(dependencies ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${name})
  target_link_libraries(${name} PRIVATE ${dependencies})
  varnok_warnings(${name})
  varnok_record_layer(${name} ${CMAKE_CURRENT_SOURCE_DIR}/README.md "${dependencies}" ${ARGN})
endfunction()

# The include check, run before any target of src/ builds and again whenever one of its files
# changes; the build stops on a breach.
function(varnok_check_layers)
  get_property(files GLOBAL PROPERTY VARNOK_LAYER_FILES)
  set(stamp ${PROJECT_BINARY_DIR}/layers.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${VARNOK_LAYER_MANIFEST} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${VARNOK_LAYER_MANIFEST} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking the includes of src/ against each layer's README"
    VERBATIM)
  add_custom_target(varnok_layers ALL DEPENDS ${stamp})
  get_property(targets GLOBAL PROPERTY VARNOK_LAYER_TARGETS)
  foreach(target IN LISTS targets)
    add_dependencies(${target} varnok_layers)
  endforeach()
endfunction()
