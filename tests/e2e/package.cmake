# The release zip, unpacked and run as a user would.
add_test(NAME package_release
  COMMAND ${TANDREL_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/package_test.sh ${PROJECT_SOURCE_DIR}
          ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${PROJECT_VERSION} ${TANDREL_VERSION_TEXT})
set_tests_properties(package_release PROPERTIES TIMEOUT 900)
