# Pick mode end to end: overlay, magnifier, hooks, the values and the clipboard.
tandrel_e2e(e2e_pick SOURCES pick_test.cpp)
tandrel_e2e_variant(e2e_pick dpi144 ENV "TANDREL_LOGPIXELS=144")
