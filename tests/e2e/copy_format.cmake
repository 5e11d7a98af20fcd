# Copy with a format named in the INI file.
tandrel_e2e(e2e_copy_format SOURCES copy_format_test.cpp)
