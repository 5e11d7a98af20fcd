#include "driver.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

namespace e2e {

fs::path BinDir() {
    wchar_t buf[MAX_PATH * 4];
    const DWORD n = ::GetModuleFileNameW(nullptr, buf, static_cast<DWORD>(std::size(buf)));
    return fs::path(std::wstring(buf, n)).parent_path();
}

fs::path ProgramDir() {
    wchar_t buf[MAX_PATH * 4];
    const DWORD n = ::GetEnvironmentVariableW(L"TANDREL_E2E_PROGRAM_DIR", buf,
                                              static_cast<DWORD>(std::size(buf)));
    if (n > 0 && n < std::size(buf))
        return fs::path(std::wstring(buf, n));
    return BinDir();
}

TempDir::TempDir() {
    std::random_device rd;
    const fs::path base = fs::temp_directory_path();
    for (int i = 0; i < 100; ++i) {
        fs::path p = base / (L"tandrel-e2e-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                             std::to_wstring(rd()));
        std::error_code ec;
        if (fs::create_directory(p, ec)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // Read-only files (a test may set them) would block the removal.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    ::SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(path_, ec);
}

bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout,
               std::chrono::milliseconds step) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(step);
    }
}

// --- processes -----------------------------------------------------------------

Process Process::Start(const fs::path& exe, const std::wstring& args, const fs::path& workingDir) {
    std::wstring cmd = L"\"" + exe.wstring() + L"\"";
    if (!args.empty())
        cmd += L" " + args;
    const fs::path cwd = workingDir.empty() ? exe.parent_path() : workingDir;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, cwd.c_str(),
                          &si, &pi))
        throw std::runtime_error("CreateProcess failed for " + Narrow(exe.wstring()));
    ::CloseHandle(pi.hThread);
    Process p;
    p.process_ = pi.hProcess;
    p.pid_ = pi.dwProcessId;
    ::WaitForInputIdle(pi.hProcess, 5000);
    return p;
}

Process::Process(Process&& o) noexcept
    : process_(std::exchange(o.process_, nullptr)), pid_(std::exchange(o.pid_, 0)) {}

Process& Process::operator=(Process&& o) noexcept {
    if (this != &o) {
        Kill();
        process_ = std::exchange(o.process_, nullptr);
        pid_ = std::exchange(o.pid_, 0);
    }
    return *this;
}

Process::~Process() {
    Kill();
}

bool Process::Running() const {
    return process_ && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Process::WaitExit(std::chrono::milliseconds timeout) const {
    if (!process_)
        return std::nullopt;
    if (::WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(process_, &code);
    return code;
}

void Process::Kill() {
    if (!process_)
        return;
    if (Running()) {
        ::TerminateProcess(process_, 0xDEAD);
        ::WaitForSingleObject(process_, 5000);
    }
    ::CloseHandle(process_);
    process_ = nullptr;
}

namespace {
struct FindData {
    DWORD pid;
    const wchar_t* cls;
    const wchar_t* title;
    bool visible;
    HWND found;
};
BOOL CALLBACK FindProc(HWND h, LPARAM lp) {
    auto* d = reinterpret_cast<FindData*>(lp);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(h, &pid);
    if (pid != d->pid)
        return TRUE;
    if (d->visible && !::IsWindowVisible(h))
        return TRUE;
    if (d->cls && ClassName(h) != d->cls)
        return TRUE;
    if (d->title && WindowText(h) != d->title)
        return TRUE;
    d->found = h;
    return FALSE;
}
} // namespace

HWND Process::FindWindow(const wchar_t* className, const wchar_t* title) const {
    FindData d{pid_, className, title, false, nullptr};
    ::EnumWindows(&FindProc, reinterpret_cast<LPARAM>(&d));
    return d.found;
}

HWND Process::WaitWindow(const wchar_t* className, const wchar_t* title,
                         std::chrono::milliseconds timeout, bool mustBeVisible) const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            FindData d{pid_, className, title, mustBeVisible, nullptr};
            ::EnumWindows(&FindProc, reinterpret_cast<LPARAM>(&d));
            found = d.found;
            return found != nullptr;
        },
        timeout);
    return found;
}

Tandrel::Tandrel(const fs::path& dir, bool copyHelp) {
    exe_ = dir / L"Tandrel.exe";
    fs::copy_file(ProgramDir() / L"Tandrel.exe", exe_, fs::copy_options::overwrite_existing);
    if (copyHelp && fs::exists(ProgramDir() / L"Tandrel.chm"))
        fs::copy_file(ProgramDir() / L"Tandrel.chm", dir / L"Tandrel.chm",
                      fs::copy_options::overwrite_existing);
}

HWND Tandrel::Start(const fs::path& workingDir) {
    process_ = Process::Start(exe_, L"", workingDir);
    main_ = process_.WaitWindow(L"TMainForm", L"Tandrel");
    if (main_)
        Settle(300ms);
    return main_;
}

void Tandrel::ExitFromMenu() {
    ChooseMenuItem(main_, L'X');
}

int ExpectedDpi() {
    const char* v = std::getenv("TANDREL_LOGPIXELS");
    return v && *v ? std::atoi(v) : 96;
}

// --- windows -----------------------------------------------------------------

std::wstring ClassName(HWND h) {
    wchar_t buf[256] = {};
    const int n = ::GetClassNameW(h, buf, 256);
    return std::wstring(buf, static_cast<size_t>(n > 0 ? n : 0));
}

std::wstring WindowText(HWND h) {
    wchar_t buf[1024] = {};
    DWORD_PTR got = 0;
    if (!::SendMessageTimeoutW(h, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG,
                               2000, &got))
        return {};
    return std::wstring(buf, static_cast<size_t>(got));
}

RECT WindowRect(HWND h) {
    RECT r{};
    ::GetWindowRect(h, &r);
    return r;
}

RECT ClientRectOnScreen(HWND h) {
    RECT r{};
    ::GetClientRect(h, &r);
    ::MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool IsTopmost(HWND h) {
    return (::GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

HWND FocusOf(HWND h) {
    GUITHREADINFO gi{};
    gi.cbSize = sizeof(gi);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(h, nullptr), &gi);
    return gi.hwndFocus;
}

namespace {
struct ChildData {
    HWND top;
    std::vector<ChildInfo>* out;
};
BOOL CALLBACK ChildProc(HWND h, LPARAM lp) {
    auto* d = reinterpret_cast<ChildData*>(lp);
    RECT r = WindowRect(h);
    ::MapWindowPoints(nullptr, d->top, reinterpret_cast<POINT*>(&r), 2);
    d->out->push_back({h, ClassName(h), WindowText(h), r, ::IsWindowVisible(h) != FALSE});
    return TRUE;
}
} // namespace

std::vector<ChildInfo> Children(HWND top) {
    std::vector<ChildInfo> out;
    ChildData d{top, &out};
    ::EnumChildWindows(top, &ChildProc, reinterpret_cast<LPARAM>(&d));
    return out;
}

std::optional<ChildInfo> ChildAt(HWND top, const RECT& r) {
    for (const ChildInfo& c : Children(top))
        if (::EqualRect(&c.rect, &r))
            return c;
    return std::nullopt;
}

// --- input -------------------------------------------------------------------

namespace {

// Normalised absolute coordinates over the virtual desktop, rounded up so the
// system's truncating mapping back to pixels lands on the exact pixel.
LONG Normalise(int v, int origin, int extent) {
    const long long rel = static_cast<long long>(v) - origin;
    return static_cast<LONG>((rel * 65536 + extent - 1) / extent);
}

void SendMouse(int x, int y, DWORD flags) {
    const int vx = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int vy = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int vw = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int vh = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = Normalise(x, vx, vw);
    in.mi.dy = Normalise(y, vy, vh);
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    ::SendInput(1, &in, sizeof(in));
}

void SendKey(WORD vk, DWORD flags) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = flags;
    if (vk >= VK_PRIOR && vk <= VK_DOWN)
        in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    ::SendInput(1, &in, sizeof(in));
}

} // namespace

void MoveTo(int x, int y) {
    SendMouse(x, y, 0);
}
void LeftDown(int x, int y) {
    SendMouse(x, y, MOUSEEVENTF_LEFTDOWN);
}
void LeftUp(int x, int y) {
    SendMouse(x, y, MOUSEEVENTF_LEFTUP);
}
void RightDown(int x, int y) {
    SendMouse(x, y, MOUSEEVENTF_RIGHTDOWN);
}
void RightUp(int x, int y) {
    SendMouse(x, y, MOUSEEVENTF_RIGHTUP);
}

void Click(int x, int y) {
    MoveTo(x, y);
    Settle(50ms);
    LeftDown(x, y);
    Settle(50ms);
    LeftUp(x, y);
}

void RightClick(int x, int y) {
    MoveTo(x, y);
    Settle(50ms);
    RightDown(x, y);
    Settle(50ms);
    RightUp(x, y);
}

void KeyDown(WORD vk) {
    SendKey(vk, 0);
}
void KeyUp(WORD vk) {
    SendKey(vk, KEYEVENTF_KEYUP);
}
void Tap(WORD vk) {
    KeyDown(vk);
    Settle(30ms);
    KeyUp(vk);
}

POINT CursorPos() {
    POINT p{};
    ::GetCursorPos(&p);
    return p;
}

void Settle(std::chrono::milliseconds ms) {
    std::this_thread::sleep_for(ms);
}

void ChooseMenuItem(HWND main, wchar_t mnemonic) {
    // Right-click the empty band under the copy and settings buttons.
    const RECT c = ClientRectOnScreen(main);
    const int x = c.left + (c.right - c.left) * 30 / 261;
    const int y = c.top + (c.bottom - c.top) * 42 / 113;
    RightClick(x, y);
    WaitUntil([] { return ::FindWindowW(L"#32768", nullptr) != nullptr; }, 5s);
    Settle(200ms);
    Tap(static_cast<WORD>(mnemonic));
    Settle(200ms);
}

// --- clipboard ---------------------------------------------------------------

std::optional<std::wstring> ReadClipboardText() {
    bool opened = false;
    for (int i = 0; i < 50 && !opened; ++i) {
        opened = ::OpenClipboard(nullptr) != FALSE;
        if (!opened)
            Settle(20ms);
    }
    if (!opened)
        return std::nullopt;
    std::optional<std::wstring> out;
    if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(::GlobalLock(h))) {
            const size_t cap = ::GlobalSize(h) / sizeof(wchar_t);
            size_t n = 0;
            while (n < cap && p[n])
                ++n;
            out = std::wstring(p, n);
            ::GlobalUnlock(h);
        }
    }
    ::CloseClipboard();
    return out;
}

bool WriteClipboardText(const std::wstring& text) {
    if (!::OpenClipboard(nullptr))
        return false;
    ::EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool ok = false;
    if (mem) {
        std::memcpy(::GlobalLock(mem), text.c_str(), bytes);
        ::GlobalUnlock(mem);
        ok = ::SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
        if (!ok)
            ::GlobalFree(mem);
    }
    ::CloseClipboard();
    return ok;
}

// --- screen ------------------------------------------------------------------

Capture CaptureScreen(const RECT& r) {
    Capture c;
    c.width = r.right - r.left;
    c.height = r.bottom - r.top;
    if (c.width <= 0 || c.height <= 0)
        return c;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = c.width;
    bi.bmiHeader.biHeight = -c.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(mem, 0, 0, c.width, c.height, screen, r.left, r.top, SRCCOPY);
    ::GdiFlush();
    c.pixels.resize(static_cast<size_t>(c.width) * static_cast<size_t>(c.height));
    const auto* src = static_cast<const std::uint32_t*>(bits);
    for (size_t i = 0; i < c.pixels.size(); ++i) {
        const std::uint32_t v = src[i];
        c.pixels[i] = ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
    }
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return c;
}

bool SaveBmp(const Capture& c, const fs::path& file) {
    std::ofstream f(file, std::ios::binary);
    if (!f)
        return false;
    const int rowBytes = (c.width * 3 + 3) & ~3;
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(rowBytes * c.height);
    ih.biSize = sizeof(ih);
    ih.biWidth = c.width;
    ih.biHeight = c.height;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    f.write(reinterpret_cast<const char*>(&fh), sizeof(fh));
    f.write(reinterpret_cast<const char*>(&ih), sizeof(ih));
    std::vector<unsigned char> row(static_cast<size_t>(rowBytes));
    for (int y = c.height - 1; y >= 0; --y) {
        for (int x = 0; x < c.width; ++x) {
            const std::uint32_t v = c.at(x, y);
            row[static_cast<size_t>(x) * 3 + 0] = static_cast<unsigned char>((v >> 16) & 0xFF);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>(v & 0xFF);
        }
        f.write(reinterpret_cast<const char*>(row.data()), rowBytes);
    }
    return static_cast<bool>(f);
}

// --- files -------------------------------------------------------------------

std::string ReadFileBytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteFileBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Narrow(const std::wstring& w) {
    if (w.empty())
        return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr,
                                        0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                          nullptr);
    return s;
}

} // namespace e2e
