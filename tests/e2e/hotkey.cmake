# The start hotkey named in the INI file.
tandrel_e2e(e2e_hotkey SOURCES hotkey_test.cpp)
