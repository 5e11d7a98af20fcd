// Resource numbers shared by the .rc file and the code.
#pragma once

#define IDI_COPY 101
#define IDI_SETTING 102
#define IDR_VERSION_PNG 103
#define IDC_MULTIDRAG 104

// Named resources: the icon "MAINICON" and the cursor "Cursor_1".
