# Help viewer and version dialog, driven end to end.

# A help file of its own title, planted in the working directory by the
# tests: if it ever opens, its window says so.
find_program(TANDREL_E2E_CHMCMD chmcmd REQUIRED)
set(tandrel_decoy_dir ${CMAKE_CURRENT_BINARY_DIR}/help_decoy)
set(tandrel_decoy_chm ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/help_decoy.chm)
file(CONFIGURE OUTPUT ${tandrel_decoy_dir}/decoy.hhp CONTENT "[OPTIONS]
Compatibility=1.1 or later
Compiled file=decoy.chm
Default topic=decoy.html
Display compile progress=No
Full-text search=No
Language=0x409 English (United States)
Title=Tandrel decoy

[FILES]
decoy.html
")
file(CONFIGURE OUTPUT ${tandrel_decoy_dir}/decoy.html CONTENT "<html><head><title>Tandrel decoy</title></head>
<body><p>Not the help file beside the program.</p></body></html>
")
add_custom_command(
  OUTPUT ${tandrel_decoy_chm}
  COMMAND ${TANDREL_E2E_CHMCMD} decoy.hhp
  COMMAND ${CMAKE_COMMAND} -E copy decoy.chm ${tandrel_decoy_chm}
  WORKING_DIRECTORY ${tandrel_decoy_dir}
  DEPENDS ${tandrel_decoy_dir}/decoy.hhp ${tandrel_decoy_dir}/decoy.html
  COMMENT "Compiling the decoy help file"
  VERBATIM)
add_custom_target(e2e_help_decoy DEPENDS ${tandrel_decoy_chm})

tandrel_e2e(e2e_help SOURCES help_test.cpp DEPENDS e2e_help_decoy tandrel_help)
tandrel_e2e_variant(e2e_help cp1252 ENV "TANDREL_LANG=en_US.UTF-8")
# F1 is a key a person presses: through the X server too.
tandrel_e2e_variant(e2e_help x ENV "TANDREL_INPUT=x" "GTEST_FILTER=*F1*")

tandrel_e2e(e2e_version SOURCES version_test.cpp)
# What the program must say about itself, straight from project().
target_compile_definitions(e2e_version PRIVATE
  EXPECT_VERSION_MAJOR=${PROJECT_VERSION_MAJOR} EXPECT_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  EXPECT_VERSION_PATCH=${PROJECT_VERSION_PATCH})
target_link_libraries(e2e_version PRIVATE version)
tandrel_e2e_variant(e2e_version cp1252 ENV "TANDREL_LANG=en_US.UTF-8")
tandrel_e2e_variant(e2e_version dpi144 ENV "TANDREL_LOGPIXELS=144")
