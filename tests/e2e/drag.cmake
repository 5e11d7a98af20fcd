# Dragging the decimal values onto another program's edit fields.
tandrel_e2e(e2e_drag SOURCES drag_test.cpp TIMEOUT 900)
