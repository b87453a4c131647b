# The game window under a private Xvfb, driven by xdotool and checked from screenshots against
# the headless game (tests/e2e/window_test.py). Label: window. A missing X tool skips a case.
if(TARGET voxflight AND TARGET voxflight-replay)
  find_package(Python3 QUIET COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    # One test a case: the harness's case_NAME functions are the list.
    set(harness ${CMAKE_CURRENT_LIST_DIR}/window_test.py)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${harness})
    file(STRINGS ${harness} cases REGEX "^def case_[a-z0-9_]+\\(")
    list(TRANSFORM cases REPLACE "^def case_([a-z0-9_]+)\\(.*$" "\\1")
    if(NOT cases)
      message(FATAL_ERROR "no case_NAME functions found in ${harness}")
    endif()
    foreach(case IN LISTS cases)
      add_test(NAME window.${case}
               COMMAND ${Python3_EXECUTABLE} ${harness}
                       --binary $<TARGET_FILE:voxflight> --replay $<TARGET_FILE:voxflight-replay> ${case})
      set_tests_properties(window.${case} PROPERTIES LABELS window TIMEOUT 60 SKIP_RETURN_CODE 77)
    endforeach()
    # The sound, through SDL's file-writing and failing audio drivers (tests/e2e/window_sound.py).
    foreach(case stream focus no_device)
      add_test(NAME window.sound_${case}
               COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/window_sound.py
                       --binary $<TARGET_FILE:voxflight> --replay $<TARGET_FILE:voxflight-replay> ${case})
      set_tests_properties(window.sound_${case} PROPERTIES LABELS window TIMEOUT 90 SKIP_RETURN_CODE 77)
    endforeach()
    # Checks the sounds' timing against the frames': alone, as the pacing case is.
    set_tests_properties(window.sound_stream PROPERTIES RUN_SERIAL TRUE)
    # Measures frame rate and processor time: alone, so the other cases do not skew it.
    set_tests_properties(window.pacing PROPERTIES RUN_SERIAL TRUE)
  else()
    message(STATUS "Python 3 not found: window tests not registered")
  endif()
endif()
