# The README's run command, without a display.
add_test(NAME run_demo COMMAND ${TANDREL_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/run_demo_test.sh
                               ${PROJECT_SOURCE_DIR})
set_tests_properties(run_demo PROPERTIES TIMEOUT 300)
