# The version number lives in project() only; everything that shows it is
# generated from there.
#
# The short text drops a zero patch: 1.0.0 reads "1.0", 1.2.3 reads "1.2.3".
if(PROJECT_VERSION_PATCH EQUAL 0)
  set(TANDREL_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
else()
  set(TANDREL_VERSION_TEXT
      "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
endif()
# Windows wants four parts.
set(TANDREL_VERSION_QUAD
    "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
set(TANDREL_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
