# Pick mode end to end: overlay, magnifier, hooks, the values and the clipboard.
tandrel_e2e(e2e_pick SOURCES pick_test.cpp)
tandrel_e2e_variant(e2e_pick dpi144 ENV "TANDREL_LOGPIXELS=144")
# The ways out of pick mode: other buttons, closing a pick window, the session's end.
tandrel_e2e(e2e_pick_exits SOURCES pick_exits_test.cpp)
tandrel_e2e_variant(e2e_pick_exits dpi144 ENV "TANDREL_LOGPIXELS=144")

# Several monitors need the Xorg rig (Xvfb puts every head at 0, 0): the test
# program runs inside it, once per layout.
add_executable(e2e_pick_multimon pick_multimon_test.cpp)
target_link_libraries(e2e_pick_multimon PRIVATE e2e_support)
add_dependencies(e2e_pick_multimon Tandrel ${TANDREL_FIXTURE_TARGETS})
set(tandrel_rig_layouts
    # a monitor left of the primary: the virtual screen starts at -800
    left "800x600+0+0,1024x768+800+0*"
    # an uneven pair with a 100-pixel hole between them
    gap "1024x768+0+0*,800x600+1124+84"
    # one above and left of the primary: both origins negative
    above "640x480+0+0,1024x768+640+480*")
while(tandrel_rig_layouts)
  list(POP_FRONT tandrel_rig_layouts suffix layout)
  tandrel_windows_test(e2e_pick_multimon_${suffix} PROGRAM e2e_pick_multimon RIG "${layout}"
                       TIMEOUT 600)
endwhile()
# Through the X server too, where the virtual screen's negative origin is the
# X root's top-left.
tandrel_windows_test(e2e_pick_multimon_above_x PROGRAM e2e_pick_multimon
                     RIG "640x480+0+0,1024x768+640+480*" TIMEOUT 600 ENV "TANDREL_INPUT=x")
# The same through the X server, as a person's mouse and keyboard arrive.
tandrel_e2e_variant(e2e_pick x ENV "TANDREL_INPUT=x")
# The cross-hair's size at 144 DPI, read from the X server.
tandrel_e2e_variant(e2e_pick x_dpi144 ENV "TANDREL_INPUT=x" "TANDREL_LOGPIXELS=144"
                    "GTEST_FILTER=*CrossHair*")
tandrel_e2e_variant(e2e_pick_exits x ENV "TANDREL_INPUT=x")
tandrel_e2e_variant(e2e_pick_exits x_dpi144 ENV "TANDREL_INPUT=x" "TANDREL_LOGPIXELS=144")
# Picks where no other program's window lies under the pointer.
tandrel_e2e(e2e_pick_desktop SOURCES pick_desktop_test.cpp)
tandrel_e2e_variant(e2e_pick_desktop x ENV "TANDREL_INPUT=x")
tandrel_e2e_variant(e2e_pick_desktop x_dpi144 ENV "TANDREL_INPUT=x" "TANDREL_LOGPIXELS=144")
# No input of pick mode reaches another program; the overlay holds the
# foreground; no wait for a release that cannot come; the moved magnifier.
tandrel_e2e(e2e_pick_input SOURCES pick_input_test.cpp)
tandrel_e2e_variant(e2e_pick_input x ENV "TANDREL_INPUT=x")
# A person's pace through X: TANDREL_SOAK_CYCLES=1000 for the longer run.
tandrel_e2e(e2e_pick_soak_x SOURCES pick_soak_test.cpp ENV "TANDREL_INPUT=x" TIMEOUT 900)
