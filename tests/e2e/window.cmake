# The game window under a private Xvfb, driven by xdotool and checked from screenshots against
# the headless game (tests/e2e/window_test.py). Label: window. A missing X tool skips a case.
if(TARGET voxflight AND TARGET voxflight-replay)
  find_package(Python3 QUIET COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    foreach(case picture letterbox close no_mouse pacing hostile display_lost no_display command_line
                 settings focus focus_idle_wm fullscreen fullscreen_idle_wm record_replay gamepad
                 output_failures pause crosshair arrows aids_recorded hits window_fits key_bindings)
      add_test(NAME window.${case}
               COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/window_test.py
                       --binary $<TARGET_FILE:voxflight> --replay $<TARGET_FILE:voxflight-replay> ${case})
      set_tests_properties(window.${case} PROPERTIES LABELS window TIMEOUT 60 SKIP_RETURN_CODE 77)
    endforeach()
    # Measures frame rate and processor time: alone, so the other cases do not skew it.
    set_tests_properties(window.pacing PROPERTIES RUN_SERIAL TRUE)
  else()
    message(STATUS "Python 3 not found: window tests not registered")
  endif()
endif()
