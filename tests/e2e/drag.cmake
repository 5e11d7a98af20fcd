# Dragging the decimal values onto another program's edit fields.
tandrel_e2e(e2e_drag SOURCES drag_test.cpp TIMEOUT 900)
# The main paths again with the controls scaled (144 DPI) and under code page
# 1252, where the values go through another ANSI conversion.
tandrel_e2e_variant(e2e_drag dpi144 ENV "TANDREL_LOGPIXELS=144"
  "GTEST_FILTER=*ThreeEdits*:*EscapeDuringTheDrag*:*GapOne*:*DragCursor*")
tandrel_e2e_variant(e2e_drag cp1252 ENV "TANDREL_LANG=en_US.UTF-8"
  "GTEST_FILTER=*ThreeEdits*:*OwnTEditControl*")
tandrel_e2e_variant(e2e_drag x ENV "TANDREL_INPUT=x" TIMEOUT 900)
