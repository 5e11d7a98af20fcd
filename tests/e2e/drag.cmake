# Dragging the decimal values onto another program's edit fields.
tandrel_e2e(e2e_drag SOURCES drag_test.cpp TIMEOUT 900)
# The main paths again with the controls scaled (144 DPI) and under code page
# 1252, where the values go through another ANSI conversion.
tandrel_e2e_variant(e2e_drag dpi144 ENV "TANDREL_LOGPIXELS=144"
  "GTEST_FILTER=*ThreeEdits*:*EscapeDuringTheDrag*:*GapOne*:*DragCursor*:*DefaultGap*")
# Fields drawn at 200 %: the default step follows.
tandrel_e2e_variant(e2e_drag dpi192 ENV "TANDREL_LOGPIXELS=192" "GTEST_FILTER=*DefaultGap*")
tandrel_e2e_variant(e2e_drag cp1252 ENV "TANDREL_LANG=en_US.UTF-8"
  "GTEST_FILTER=*ThreeEdits*:*OwnTEditControl*")
tandrel_e2e_variant(e2e_drag x ENV "TANDREL_INPUT=x" TIMEOUT 900)
# A drop at x = -1 and at y = -1: on the Xorg rig, with a monitor left of and
# one above the primary.
add_executable(e2e_drag_multimon drag_multimon_test.cpp)
target_link_libraries(e2e_drag_multimon PRIVATE e2e_support)
add_dependencies(e2e_drag_multimon Tandrel ${TANDREL_FIXTURE_TARGETS})
foreach(rig "left;800x600+0+0,1024x768+800+0*" "above;640x480+0+0,1024x768+640+480*")
  list(GET rig 0 suffix)
  list(GET rig 1 layout)
  tandrel_windows_test(e2e_drag_multimon_${suffix} PROGRAM e2e_drag_multimon RIG "${layout}"
                       TIMEOUT 600)
endforeach()
