// Handles and lifetimes of the form layer: what a form creates it gives
// back, however long it lives and however often it is made.
#include "tandrel/win/application.h"
#include "tandrel/win/bitmap.h"
#include "tandrel/win/form.h"

#include "../e2e/support/process_counts.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <vector>

using namespace tandrel;
using namespace tandrel::win;

namespace {

int GdiNow() {
    return counts::LiveGdiObjects(::GetCurrentProcess()).value_or(-1);
}

enum { kPanel = 10, kSwatch, kLabel, kEdit, kButton };

const ControlSpec kControls[] = {
    {kButton, L"button", Kind::Button, 0, 10, 20, 75, 23, L"OK(&O)", L"hint", 1},
    {kPanel, L"panel", Kind::Panel, 0, 100, 10, 80, 60, nullptr, nullptr, 0, kNone, 0x00123456},
    {kSwatch, L"swatch", Kind::Panel, kPanel, 5, 5, 40, 40, nullptr, nullptr, -1, kNone, clWhite},
    {kEdit, L"edit", Kind::Edit, 0, 5, 50, 30, 21, nullptr, nullptr, 0, kReadOnly},
    {kLabel, L"label", Kind::Label, kPanel, 50, 7, 24, 13, L"10進", nullptr, -1, kOpaque, clYellow},
};

// A form like the program's overlay: a picture of its own and a FormDestroy
// of its own.
class PictureForm : public TForm {
public:
    explicit PictureForm(int* destroyed, std::span<const ControlSpec> controls = kControls)
        : TForm(nullptr), destroyed_(destroyed) {
        CreateForm({.className = L"TPictureTestForm",
                    .caption = L"picture",
                    .clientWidth = 200,
                    .clientHeight = 100},
                   controls);
        picture_.Create(64, 32);
    }
    const TDibBitmap& Picture() const { return picture_; }

protected:
    // The picture is left to its own destructor on purpose.
    void FormDestroy() override {
        ++*destroyed_;
        seenWindow_ = ::IsWindow(Handle()) != FALSE;
        EXPECT_TRUE(seenWindow_) << "FormDestroy runs while the window still exists";
    }

private:
    TDibBitmap picture_;
    int* destroyed_;
    bool seenWindow_ = false;
};

COLORREF PixelOf(HWND h, int x, int y) {
    HDC dc = ::GetDC(h);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(h, dc);
    return c;
}

} // namespace

TEST(GdiCount, TheHandleTableCountsWhatIsCreatedAndDeleted) {
    const int before = GdiNow();
    ASSERT_GT(before, 0) << "the GDI handle table could not be read";
    std::vector<HBRUSH> brushes;
    for (int i = 0; i < 50; ++i)
        brushes.push_back(::CreateSolidBrush(RGB(i, 2 * i, 3 * i)));
    EXPECT_EQ(GdiNow(), before + 50);
    for (HBRUSH b : brushes)
        ::DeleteObject(b);
    EXPECT_EQ(GdiNow(), before);
}

TEST(Lifetime, TwentyThousandColoursOnAPanelKeepTheGdiCountAndPaintTheLast) {
    int destroyed = 0;
    PictureForm f(&destroyed);
    f.SetBounds(40, 40, f.Width(), f.Height());
    f.Show();
    HWND swatch = f.Control(kSwatch);
    ASSERT_TRUE(swatch);
    ::UpdateWindow(f.Handle());
    const int before = GdiNow();
    ASSERT_GT(before, 0);
    // Distinct colours, every channel moving, so no two share a brush.
    COLORREF last = 0;
    for (int i = 1; i <= 20000; ++i) {
        last = static_cast<COLORREF>((i * 2654435761u) & 0x00FFFFFF);
        f.SetControlColor(kSwatch, last);
        ::UpdateWindow(swatch);
    }
    EXPECT_EQ(GdiNow(), before) << "brushes are kept for colours no longer shown";
    RECT rc;
    ::GetClientRect(swatch, &rc);
    for (const POINT p :
         {POINT{0, 0}, POINT{rc.right / 2, rc.bottom / 2}, POINT{rc.right - 1, rc.bottom - 1}})
        EXPECT_EQ(PixelOf(swatch, p.x, p.y), last) << p.x << "," << p.y;
    // The opaque label in the outer panel keeps its own colour throughout.
    EXPECT_EQ(PixelOf(f.Control(kLabel), 0, 0), 0x0000FFFFu);
    f.Destroy();
    EXPECT_EQ(destroyed, 1);
}

TEST(Lifetime, DestroyRunsTheDerivedFormDestroyOnceAndFreeFormClearsThePointer) {
    int destroyed = 0;
    auto* f = new PictureForm(&destroyed);
    HWND h = f->Handle();
    HWND child = f->Control(kButton);
    ASSERT_TRUE(::IsWindow(h) && ::IsWindow(child));
    PictureForm* global = f;
    FreeForm(global);
    EXPECT_EQ(global, nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_FALSE(::IsWindow(child));
}

namespace {
int gAppFormDestroyed = 0;
class AppForm : public TForm {
public:
    AppForm() : TForm(nullptr) {
        CreateForm({.className = L"TAppTestForm",
                    .caption = L"app",
                    .clientWidth = 50,
                    .clientHeight = 40},
                   {});
    }

protected:
    void FormDestroy() override { ++gAppFormDestroyed; }
};
} // namespace

TEST(Lifetime, TheApplicationDestroysItsFormsWithTheirFormDestroy) {
    gAppFormDestroyed = 0;
    {
        TApplication app;
        AppForm* main = nullptr;
        AppForm* second = nullptr;
        app.CreateForm(main);
        app.CreateForm(second);
        ASSERT_TRUE(main && second);
    }
    EXPECT_EQ(gAppFormDestroyed, 2);
    // The main form's end asked the loop to quit; no loop runs here.
    MSG m;
    while (::PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

TEST(Lifetime, FiveThousandFormsWithAPictureLeaveTheGdiCountWhereItWas) {
    int destroyed = 0;
    // One coloured panel besides the picture keeps each cycle cheap.
    auto cycle = [&] {
        auto* f = new PictureForm(&destroyed, std::span(kControls).subspan(1, 1));
        EXPECT_TRUE(f->Picture().Valid());
        FreeForm(f);
    };
    cycle(); // classes registered, system caches filled
    const int before = GdiNow();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 5000; ++i)
        cycle();
    EXPECT_EQ(GdiNow(), before);
    EXPECT_EQ(destroyed, 5001);
}

// Windows refuses to delete a bitmap still selected into a DC, and keeps it
// after the DC is gone. (Wine defers such a deletion to the DC's own, so
// there this passes either way.)
TEST(Lifetime, APictureAndItsDcAreBothFreed) {
    const int before = GdiNow();
    for (int i = 0; i < 200; ++i) {
        TDibBitmap b(16, 16);
        ASSERT_TRUE(b.Valid());
        ASSERT_EQ(::GetCurrentObject(b.Dc(), OBJ_BITMAP), b.Handle());
    }
    EXPECT_EQ(GdiNow(), before);
}

namespace {
// Records, at each WM_SETFONT a control receives, whether the font it had
// until then still existed.
struct FontWatch {
    int calls = 0;
    int oldFontGone = 0;
};
LRESULT CALLBACK WatchFont(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    if (msg == WM_SETFONT) {
        auto* w = reinterpret_cast<FontWatch*>(ref);
        ++w->calls;
        const auto old = reinterpret_cast<HGDIOBJ>(::SendMessageW(h, WM_GETFONT, 0, 0));
        if (old && ::GetObjectType(old) != OBJ_FONT)
            ++w->oldFontGone;
    }
    return ::DefSubclassProc(h, msg, wp, lp);
}
} // namespace

TEST(Lifetime, ANewDpiFontReachesTheControlsBeforeTheOldOneIsDeleted) {
    int destroyed = 0;
    PictureForm f(&destroyed);
    FontWatch watch;
    HWND edit = f.Control(kEdit);
    ASSERT_TRUE(::SetWindowSubclass(edit, &WatchFont, 1, reinterpret_cast<DWORD_PTR>(&watch)));
    const auto oldFont = reinterpret_cast<HGDIOBJ>(::SendMessageW(edit, WM_GETFONT, 0, 0));
    ASSERT_EQ(::GetObjectType(oldFont), static_cast<DWORD>(OBJ_FONT));
    const int before = GdiNow();
    for (const UINT dpi : {144u, 120u, 96u}) {
        RECT r{40, 40, 40 + f.Width(), 40 + f.Height()};
        ::SendMessageW(f.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                       reinterpret_cast<LPARAM>(&r));
    }
    EXPECT_EQ(watch.calls, 3);
    EXPECT_EQ(watch.oldFontGone, 0) << "a control was left with a deleted font";
    const auto now = reinterpret_cast<HGDIOBJ>(::SendMessageW(edit, WM_GETFONT, 0, 0));
    EXPECT_EQ(::GetObjectType(now), static_cast<DWORD>(OBJ_FONT));
    EXPECT_EQ(GdiNow(), before) << "one font at a time";
    ::RemoveWindowSubclass(edit, &WatchFont, 1);
}
