# A hundred pick-mode cycles of one running program: nothing it holds grows.
tandrel_e2e(e2e_leak SOURCES leak_test.cpp TIMEOUT 900)
target_link_libraries(e2e_leak PRIVATE ntdll)
tandrel_e2e_variant(e2e_leak x ENV "TANDREL_INPUT=x" TIMEOUT 900)
