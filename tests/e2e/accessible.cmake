# Names and values as a screen reader reads them from another process.
tandrel_e2e(e2e_accessible SOURCES accessible_test.cpp)
target_link_libraries(e2e_accessible PRIVATE oleacc ole32 oleaut32 uuid)
tandrel_e2e_variant(e2e_accessible dpi144 ENV "TANDREL_LOGPIXELS=144")
