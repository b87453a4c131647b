# Each case writes one source file into an empty tree and runs the fence on it: the file that
# points an arrow up or reaches past the facade must stop it, with its name in the message;
# the one that points down must pass.
# Usage: cmake -DFENCE=<include_fence.cmake> -DWORK=<scratch folder> -P include_fence_cases.cmake
cmake_minimum_required(VERSION 3.20)
set(cases
  # file                        included header           expected ("" = the fence passes)
  "src/render/view.cpp|play/controls.h|src/render/view.cpp includes play/controls.h: render sits below play"
  "src/play/aim.cpp|app/game.h|src/play/aim.cpp includes app/game.h: play sits below app"
  "src/state/record.h|render/cast_view.h|src/state/record.h includes render/cast_view.h: state sits below render"
  "src/platform/screen.h|tables/palette.h|src/platform/screen.h includes tables/palette.h: platform sits below tables"
  "src/world/map.cpp|frontends/common/script.h|src/world/map.cpp includes frontends/common/script.h, a host's header"
  "src/app/program.cpp|SDL.h|src/app/program.cpp includes SDL.h, a host's header"
  "src/frontends/window/view.cpp|state/game_state.h|src/frontends/window/view.cpp includes state/game_state.h: a host reaches"
  "src/frontends/web/main.cpp|app/game.h|src/frontends/web/main.cpp includes app/game.h: a host reaches"
  "src/frontends/common/log.h|render/render_view.h|src/frontends/common/log.h includes render/render_view.h: a host reaches"
  "src/render/view.cpp|state/game_state.h|"
  "src/app/game.h|play/weapon.h|"
  "src/frontends/window/view.cpp|app/program.h|"
  "src/frontends/window/view.cpp|platform/screen.h|"
)
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 header)
  list(GET fields 2 expected)
  file(REMOVE_RECURSE ${WORK})
  file(WRITE ${WORK}/${file} "#pragma once\n#include <cstdint>\n#include \"${header}\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DVOXFLIGHT_SOURCE_DIR=${WORK} -P ${FENCE}
                  RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_QUIET)
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      list(APPEND failures "${file} including ${header} should pass, the fence said: ${output}")
    endif()
  else()
    string(FIND "${output}" "${expected}" at)
    if(result EQUAL 0 OR at EQUAL -1)
      list(APPEND failures "${file} including ${header} should stop the fence with \"${expected}\", got: ${output}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "include fence cases failed:\n  ${text}")
endif()
