# The browser page in the system's Chromium (tests/e2e/browser): the page's own logic under node,
# and the built page driven by playwright-core, compared with the replay tool pixel for pixel.
# The page test builds the page first (tools/web/build.sh, quick when it is up to date).
find_program(VOXFLIGHT_NODE node)
if(NOT VOXFLIGHT_NODE)
  message(STATUS "node not found: the browser tests are not registered")
  return()
endif()

# The page's pure parts: keys and options; the touch stick; settings. (Recordings, the pause,
# the message echo, the crosshair, the gamepad's mapping, pacing and the picture's colours are the
# module's C++, tested with the window's.)
set(page_logic_tests logic_test controls_test host_test)
list(TRANSFORM page_logic_tests PREPEND ${CMAKE_CURRENT_LIST_DIR}/browser/)
list(TRANSFORM page_logic_tests APPEND .mjs)
add_test(NAME browser_page_logic COMMAND ${VOXFLIGHT_NODE} --test ${page_logic_tests})
set_tests_properties(browser_page_logic PROPERTIES LABELS browser TIMEOUT 60)

# The page is built and looked for where tools/web/build.sh puts it: $VOXFLIGHT_WEB_BUILD as it
# was when the tests were configured, else build-web.
if(DEFINED ENV{VOXFLIGHT_WEB_BUILD})
  set(web_build "$ENV{VOXFLIGHT_WEB_BUILD}")
else()
  set(web_build ${PROJECT_SOURCE_DIR}/build-web)
endif()
add_test(NAME browser_page
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/browser/run.sh --build
          --replay $<TARGET_FILE:voxflight-replay>
          --page ${web_build}/page
          --artifacts ${CMAKE_BINARY_DIR}/e2e-artifacts/browser)
# The build and npm ci can take a while on a fresh checkout; the test itself runs in ~15 s.
set_tests_properties(browser_page PROPERTIES LABELS browser TIMEOUT 600 RESOURCE_LOCK web_page
                     ENVIRONMENT VOXFLIGHT_WEB_BUILD=${web_build})
