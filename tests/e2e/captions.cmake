# No clipped caption on any form, at both DPIs and in both code pages.
tandrel_e2e(e2e_captions SOURCES captions_test.cpp)
tandrel_e2e_variant(e2e_captions dpi144 ENV "TANDREL_LOGPIXELS=144")
tandrel_e2e_variant(e2e_captions cp1252 ENV "TANDREL_LANG=en_US.UTF-8")
tandrel_e2e_variant(e2e_captions cp1252_dpi144 ENV "TANDREL_LANG=en_US.UTF-8;TANDREL_LOGPIXELS=144")
