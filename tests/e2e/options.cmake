# The options submenu: the magnifier's readout, the copy format, the start key.
tandrel_e2e(e2e_options SOURCES options_test.cpp TIMEOUT 900)
tandrel_e2e_variant(e2e_options x ENV "TANDREL_INPUT=x" TIMEOUT 900)
tandrel_e2e_variant(e2e_options dpi144 ENV "TANDREL_LOGPIXELS=144" "GTEST_FILTER=Readout.*")
