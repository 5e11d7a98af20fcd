// Window classes of this module, registered once each.
#include "form_internal.h"

#include "tandrel/win/application.h"

namespace tandrel::win {

void RegisterWindowClass(const wchar_t* name, WNDPROC proc, const wchar_t* icon) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (::GetClassInfoExW(Instance(), name, &wc))
        return;
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = Instance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    if (icon) {
        // Class icons live as long as the class, which is the whole run.
        wc.hIcon = static_cast<HICON>(::LoadImageW(Instance(), icon, IMAGE_ICON,
                                                   ::GetSystemMetrics(SM_CXICON),
                                                   ::GetSystemMetrics(SM_CYICON), 0));
        wc.hIconSm = static_cast<HICON>(::LoadImageW(Instance(), icon, IMAGE_ICON,
                                                     ::GetSystemMetrics(SM_CXSMICON),
                                                     ::GetSystemMetrics(SM_CYSMICON), 0));
    }
    wc.lpszClassName = name;
    if (!::RegisterClassExW(&wc))
        throw Win32Error("RegisterClassEx", ::GetLastError());
}

} // namespace tandrel::win
