# The list of Windows test programs (bin/windows-tests.json) holds exactly
# what ctest runs under Wine, and one of them runs here just as the list
# says: its program, arguments, environment and timeout.
add_test(NAME windows_manifest
  COMMAND ${TANDREL_PYTHON3} ${PROJECT_SOURCE_DIR}/tools/windows/manifest.py check
          ${CMAKE_BINARY_DIR})
add_test(NAME windows_manifest_run
  COMMAND ${TANDREL_PYTHON3} ${PROJECT_SOURCE_DIR}/tools/windows/manifest.py run
          ${CMAKE_BINARY_DIR} e2e_version_dpi144)
# Past the listed program's own 600 s, so its timeout is the one that acts.
set_tests_properties(windows_manifest_run PROPERTIES TIMEOUT 660)
