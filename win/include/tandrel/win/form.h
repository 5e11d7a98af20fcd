// Form base: one top-level window with its controls, events as virtuals.
#pragma once

#include <windows.h>

#include "tandrel/win/controls.h"
#include "tandrel/win/formptr.h"
#include "tandrel/win/handles.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tandrel::win {

enum class BorderStyle { None, Single, Dialog };
enum class FormPosition { Designed, OwnerCenter };

struct FormSpec {
    const wchar_t* className;
    const wchar_t* caption;
    int clientWidth, clientHeight; // 96-DPI units
    BorderStyle border = BorderStyle::Single;
    bool minimizeBox = false;
    bool stayOnTop = false;
    bool keyPreview = false;
    FormPosition position = FormPosition::Designed;
    TColor color = kBtnFace;
    const wchar_t* fontName = L"Tahoma";
    int fontHeight = -11;          // 96-DPI units
    const wchar_t* icon = nullptr; // resource name of the class icon
};

enum ModalResult { mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL };

enum class MouseButton { Left, Right, Middle };

class TTimer;

class TForm {
public:
    explicit TForm(TForm* owner);
    // Destroys the window if Destroy() was not called, but without FormDestroy
    // of a derived form: that part is gone by then.
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    // Destroys the window and its controls while the whole object still
    // exists, so FormDestroy runs; owners call it before deleting a form.
    void Destroy();

    HWND Handle() const { return hwnd_; }
    static TForm* FromHandle(HWND hwnd);

    // Visibility; FormShow runs before the window appears, FormHide after.
    void Show();
    // Shown without taking the activation (and the keys) from the window
    // that has them.
    void ShowNoActivate();
    void Hide();
    bool Visible() const;

    // Window rectangle in screen pixels.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int x);
    void SetTop(int y);
    void SetBounds(int x, int y, int w, int h);
    SIZE ClientSize() const;
    // Resizes the window so its client area is exactly this, in device pixels.
    void SetClientSize(SIZE client);

    void SetCaption(const std::wstring& text);
    std::wstring Caption() const;

    void SetFormStyleStayOnTop(bool onTop);

    int ShowModal();
    void SetModalResult(int r) { modalResult_ = r; }
    void Close();

    UINT Dpi() const { return dpi_; }
    int Scale(int v96) const { return ::MulDiv(v96, static_cast<int>(dpi_), 96); }

    HWND Control(int id) const;
    std::wstring ControlText(int id) const;
    void SetControlText(int id, const std::wstring& text);
    void SetControlColor(int id, TColor c); // panels and opaque labels
    bool HasControls() const { return !controls_.empty(); }

    // Called by the message loop before a key reaches the focused control.
    bool PreviewKeyDown(const MSG& msg);

protected:
    // Derived constructors call this once; FormCreate runs at its end.
    void CreateForm(const FormSpec& def, std::span<const ControlSpec> controls);

    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormHide() {}
    virtual void FormPaint(HDC) {}
    virtual void FormClose() {}
    virtual void FormDestroy() {}
    virtual void FormKeyDown(WORD /*key*/) {}
    // After a DPI change, once the font, the controls at their designed
    // places, the icons and the hint font are at the new DPI: what a form
    // did to itself after FormCreate it does again here.
    virtual void FormDpiChanged() {}
    // The client size at a DPI: the designed one scaled, unless the form
    // sizes itself otherwise. The window is made at it, and a DPI change
    // asks for it.
    virtual SIZE ClientSizeAt(UINT dpi) const;
    // F1 on the form or any of its controls; true when the form took it
    // (the key then goes no further).
    virtual bool FormHelp() { return false; }
    virtual void Click(int /*controlId*/) {}
    virtual void MouseDown(int /*controlId*/, MouseButton, POINT /*client*/) {}
    virtual void MouseUp(int /*controlId*/, MouseButton, POINT /*client*/) {}
    // The pressed control lost the pointer capture before the left release.
    virtual void MouseCaptureLost(int /*controlId*/) {}
    virtual void ContextMenu(POINT /*screen*/) {}
    virtual void Notify(int /*controlId*/, NMHDR* /*hdr*/) {}
    // Return true with *result set to take a message before the default handling.
    virtual bool HandleMessage(UINT, WPARAM, LPARAM, LRESULT* /*result*/) { return false; }

    // Owner-drawn pictures for Image controls.
    void SetImage(int id, HBITMAP premultipliedArgb);

    TTimer& AddTimer(UINT interval, std::function<void()> onTimer);

    // The cursor shown over the client area (a number of the screen's table).
    void SetFormCursor(int number) { formCursor_ = number; }

    void SetErases(bool erase) { erase_ = erase; }

private:
    struct ControlState;
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK PanelProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    void ShowWith(int showCommand);
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT ChildMessage(HWND child, UINT msg, WPARAM wp, LPARAM lp, bool* handled);
    // The jobs Dispatch and ChildMessage hand messages to.
    HBRUSH ControlColors(HDC dc, HWND control); // null: not one of ours
    // Commands, notifications, colours, the cursor, timers and the menu.
    bool ControlMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
    bool ChildMouse(HWND child, ControlState* st, UINT msg, LPARAM lp, bool* handled);
    void Command(int id, int code, HWND control);
    void CloseRequested();
    void CreateControls();
    void AddHint(HWND control, const wchar_t* hint);
    void AddPendingHints();
    // Places the controls (without `place`, only those that move themselves
    // when made) and loads the glyphs at this DPI.
    void Layout(bool place = true);
    void ApplyFont();
    // The caption's small and big icon (of spec_.icon) at this DPI.
    void ApplyIcons();
    // The hints in the system's status font at this DPI.
    void ApplyTooltipFont();
    // WM_DPICHANGED: everything at the new DPI as if made there.
    void DpiChanged(UINT dpi, const RECT& suggested);
    // The outer size of the client area at `dpi`, for these styles.
    SIZE FrameSize(UINT dpi, DWORD style, DWORD exStyle) const;
    // The outer size of a client area of this size, for these styles.
    static SIZE OuterSize(SIZE client, UINT dpi, DWORD style, DWORD exStyle);
    void CentreOnOwner();
    // Where a window of this size centred on the owner lands, kept on the
    // owner's monitor.
    static POINT CentredOn(HWND ownerWnd, SIZE size);
    ControlState* StateOf(HWND h);
    ControlState* StateOf(int id);
    const ControlState* StateOf(int id) const;
    // The background brush of a control (null: of the form itself).
    HBRUSH BrushOf(ControlState* st);
    void PaintImage(ControlState& st, HDC dc);
    void PaintBuffered(HWND control);
    bool FireTimer(UINT_PTR id);
    friend class TTimer;

    TForm* owner_;
    HWND hwnd_ = nullptr;
    FormSpec spec_{};
    std::vector<ControlSpec> specs_;
    std::vector<std::unique_ptr<ControlState>> controls_;
    std::vector<std::unique_ptr<TTimer>> timers_;
    UniqueBrush formBrush_;
    COLORREF formBrushColor_ = 0;
    UniqueFont font_;
    UniqueIcon smallIcon_;
    UniqueIcon bigIcon_;
    HWND tooltip_ = nullptr; // owned by the form's window
    UniqueFont tooltipFont_;
    struct PendingHint {
        HWND control;
        const wchar_t* hint; // from the form's table, which outlives it
    };
    std::vector<PendingHint> pendingHints_;
    UINT dpi_ = 96;
    bool erase_ = true;
    bool inModal_ = false;
    int modalResult_ = mrNone;
    int formCursor_ = 0;
    HWND lastFocus_ = nullptr;
};

class TTimer {
public:
    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }
    // A running timer restarts with the new interval.
    void SetInterval(UINT ms);

private:
    friend class TForm;
    TTimer(TForm& form, UINT_PTR id, UINT interval, std::function<void()> onTimer)
        : form_(form), id_(id), interval_(interval), onTimer_(std::move(onTimer)) {}
    TForm& form_;
    UINT_PTR id_;
    UINT interval_;
    bool enabled_ = false;
    std::function<void()> onTimer_;
};

// Deletes a form held by a plain pointer and clears the pointer.
template <typename T> void FreeForm(T*& form) {
    FormPtr<T> gone(std::exchange(form, nullptr));
}

} // namespace tandrel::win
