# The fence between the game and the programs that host it.
#  - The game's code and its devices (app, tables, world, render, play, platform) include no
#    host header and no host library (SDL, Emscripten).
#  - Below app, the parts (tables, world, render, play, platform) take what they work on as
#    arguments: of app/ they see only the shared record, app/game_state.h, never the Game that
#    owns everything nor the program's spine.
#  - A host (src/frontends, tools) reaches the game only through its entry points: the
#    program (app/) and the devices it feeds and presents (platform/).
# Run at configure time, so that a header on the wrong side stops the build, and as a test.
# Usage: cmake -DVOXFLIGHT_SOURCE_DIR=<root> -P include_fence.cmake
if(NOT VOXFLIGHT_SOURCE_DIR)
  set(VOXFLIGHT_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
endif()
set(src ${VOXFLIGHT_SOURCE_DIR}/src)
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

foreach(part app tables world render play platform)
  file(GLOB_RECURSE files ${src}/${part}/*.h ${src}/${part}/*.cpp)
  foreach(file IN LISTS files)
    scan_includes(${file} names)
    foreach(name IN LISTS names)
      if(name MATCHES "^frontends/" OR name MATCHES "^SDL" OR name MATCHES "^emscripten")
        file(RELATIVE_PATH rel ${VOXFLIGHT_SOURCE_DIR} ${file})
        list(APPEND violations "${rel} includes ${name}, a host's header")
      endif()
      if(NOT part STREQUAL "app" AND name MATCHES "^app/" AND NOT name STREQUAL "app/game_state.h")
        file(RELATIVE_PATH rel ${VOXFLIGHT_SOURCE_DIR} ${file})
        list(APPEND violations "${rel} includes ${name}: below app only app/game_state.h is shared")
      endif()
    endforeach()
  endforeach()
endforeach()

file(GLOB_RECURSE host_files ${src}/frontends/*.h ${src}/frontends/*.cpp
     ${VOXFLIGHT_SOURCE_DIR}/tools/replay/*.h ${VOXFLIGHT_SOURCE_DIR}/tools/replay/*.cpp)
foreach(file IN LISTS host_files)
  scan_includes(${file} names)
  foreach(name IN LISTS names)
    if(name MATCHES "^(tables|world|render|play)/")
      file(RELATIVE_PATH rel ${VOXFLIGHT_SOURCE_DIR} ${file})
      list(APPEND violations "${rel} includes ${name}: a host reaches the game through app/ and platform/ only")
    endif()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "include fence broken:\n  ${text}")
endif()
