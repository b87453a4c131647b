# Golden replays: each seeded flight in tests/golden must give the frames, palette and state log
# whose hashes it recorded (regenerate with tools/golden.sh --update). A mismatch leaves the
# expected and actual pictures of the first frame that differs, and their difference, as PNG
# in golden-failures/NAME/ of the build directory, and prints their paths.
file(GLOB VOXFLIGHT_GOLDEN_SCRIPTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/golden/*.txt)
foreach(script ${VOXFLIGHT_GOLDEN_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME golden.${name}
           COMMAND ${PROJECT_SOURCE_DIR}/tools/golden.sh --replay $<TARGET_FILE:voxflight-replay>
                   --out ${CMAKE_BINARY_DIR}/golden-failures ${name})
  set_tests_properties(golden.${name} PROPERTIES LABELS golden TIMEOUT 300)
endforeach()

# The high-resolution pictures of fixed views (regenerate with tools/golden_scaled.sh --update).
add_test(NAME golden.scaled
         COMMAND ${PROJECT_SOURCE_DIR}/tools/golden_scaled.sh --replay $<TARGET_FILE:voxflight-replay>
                 --out ${CMAKE_BINARY_DIR}/golden-failures/scaled)
set_tests_properties(golden.scaled PROPERTIES LABELS golden TIMEOUT 300)
