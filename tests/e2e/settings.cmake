# The settings file and the settings dialog.
tandrel_e2e(e2e_settings SOURCES settings_test.cpp)
# The dialog's layout and its arrows at 144 DPI.
tandrel_e2e_variant(e2e_settings dpi144 ENV "TANDREL_LOGPIXELS=144"
                    "GTEST_FILTER=SettingsDialog.*:SettingsEdit.*OK_keeps*")
