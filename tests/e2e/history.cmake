# The history of picks, the history and contrast window, the averaged sample.
tandrel_e2e(e2e_history SOURCES history_test.cpp TIMEOUT 900)
tandrel_e2e_variant(e2e_history x ENV "TANDREL_INPUT=x" TIMEOUT 900)
tandrel_e2e_variant(e2e_history dpi144 ENV "TANDREL_LOGPIXELS=144" "GTEST_FILTER=ContrastWindow.*:HistoryList.*")
