# The fence between the game and the programs that host it; every arrow points down.
#  - The game's layers, lowest first: platform (the devices), tables, world, state (the one
#    record of the player, settings, timers and input), render, play, app (the Game that owns
#    everything and the program's spine). A layer includes its own headers and those of the
#    layers below it, never one above, and no host header or host library (SDL, Emscripten).
#  - A host (src/frontends) reaches the game through the program's facade, app/program.h,
#    and the devices it feeds and presents (platform/).
# Run at configure time, so that a header on the wrong side stops the build, and as a test.
# Usage: cmake -DVOXFLIGHT_SOURCE_DIR=<root> -P include_fence.cmake
if(NOT VOXFLIGHT_SOURCE_DIR)
  set(VOXFLIGHT_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
endif()
set(src ${VOXFLIGHT_SOURCE_DIR}/src)
set(layers platform tables world state render play app)
set(violations "")

function(scan_includes file out_var)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS layers)
  list(FIND layers ${layer} rank)
  file(GLOB_RECURSE files ${src}/${layer}/*.h ${src}/${layer}/*.cpp)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel ${VOXFLIGHT_SOURCE_DIR} ${file})
    scan_includes(${file} names)
    foreach(name IN LISTS names)
      if(name MATCHES "^frontends/" OR name MATCHES "^SDL" OR name MATCHES "^emscripten")
        list(APPEND violations "${rel} includes ${name}, a host's header")
      endif()
      string(REGEX MATCH "^[a-z_]+/" top "${name}")
      string(REPLACE "/" "" top "${top}")
      list(FIND layers "${top}" included_rank)
      if(included_rank GREATER rank)
        list(APPEND violations "${rel} includes ${name}: ${layer} sits below ${top}")
      endif()
    endforeach()
  endforeach()
endforeach()

file(GLOB_RECURSE host_files ${src}/frontends/*.h ${src}/frontends/*.cpp)
foreach(file IN LISTS host_files)
  file(RELATIVE_PATH rel ${VOXFLIGHT_SOURCE_DIR} ${file})
  scan_includes(${file} names)
  foreach(name IN LISTS names)
    if(name MATCHES "^(tables|world|state|render|play)/" OR (name MATCHES "^app/" AND NOT name STREQUAL "app/program.h"))
      list(APPEND violations "${rel} includes ${name}: a host reaches the game through app/program.h and platform/ only")
    endif()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "include fence broken:\n  ${text}")
endif()
