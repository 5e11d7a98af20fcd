#include "tandrel/win/accessible.h"

#include <commctrl.h>
#include <oleacc.h>

#include <memory>
#include <new>
#include <utility>

namespace tandrel::win {

namespace {

constexpr UINT_PTR kAccessibleSubclassId = 0x5441; // any number of our own
// Where a control's binding is found (comctl32 exports no lookup by name).
constexpr wchar_t kBindingProp[] = L"TandrelAccessible";

// Written out: MinGW's static copy of this IID is not usable.
constexpr IID kIID_IAccessible = {
    0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

struct Binding {
    std::function<std::wstring()> name, value;
};

// The accessibility library is a system DLL a plain run never needs: it is
// loaded from the system folder, and only when a screen reader first asks.
struct Oleacc {
    using CreateStd = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
    using FromObject = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
    using AllocString = BSTR(WINAPI*)(const OLECHAR*, UINT);
    CreateStd createStd = nullptr;
    FromObject fromObject = nullptr;
    AllocString allocString = nullptr;
    bool comReady = false;
};

FARPROC Proc(HMODULE m, const char* name) {
    return m ? ::GetProcAddress(m, name) : nullptr;
}

const Oleacc& LoadOleacc() {
    static const Oleacc lib = [] {
        Oleacc o;
        // oleaut32 makes the strings handed to the reader; a plain run loads
        // neither library.
        const HMODULE acc = ::LoadLibraryExA("oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        const HMODULE aut = ::LoadLibraryExA("oleaut32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        o.createStd = reinterpret_cast<Oleacc::CreateStd>(
            reinterpret_cast<void*>(Proc(acc, "CreateStdAccessibleObject")));
        o.fromObject = reinterpret_cast<Oleacc::FromObject>(
            reinterpret_cast<void*>(Proc(acc, "LresultFromObject")));
        o.allocString = reinterpret_cast<Oleacc::AllocString>(
            reinterpret_cast<void*>(Proc(aut, "SysAllocStringLen")));
        // Marshalling the object to the reader needs COM on this thread; it
        // stays on for the run (a thread already in COM keeps its own).
        const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        o.comReady = SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
        return o;
    }();
    return lib;
}

Binding* BindingOf(HWND h);

// COM objects go through Release(), never through a delete of the interface,
// which has no virtual destructor by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// The system's object with our name and value; everything else is its own.
class NamedAccessible final : public IAccessible {
public:
    NamedAccessible(HWND hwnd, IAccessible* inner) : hwnd_(hwnd), inner_(inner) {}
    ~NamedAccessible() { inner_->Release(); }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == kIID_IAccessible) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // IOleWindow, IEnumVARIANT and the like come from the system's object.
        return inner_->QueryInterface(riid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const long r = --refs_;
        if (r == 0)
            delete this;
        return static_cast<ULONG>(r);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        return inner_->GetTypeInfoCount(n);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID l, ITypeInfo** t) override {
        return inner_->GetTypeInfo(i, l, t);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID r, LPOLESTR* n, UINT c, LCID l,
                                            DISPID* d) override {
        return inner_->GetIDsOfNames(r, n, c, l, d);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID d, REFIID r, LCID l, WORD f, DISPPARAMS* p, VARIANT* v,
                                     EXCEPINFO* e, UINT* a) override {
        return inner_->Invoke(d, r, l, f, p, v, e, a);
    }

    // IAccessible: name and value of the control itself are ours.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (IsSelf(child))
            if (const Binding* b = BindingOf(hwnd_); b && b->name)
                return Text(b->name(), name);
        return inner_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (IsSelf(child))
            if (const Binding* b = BindingOf(hwnd_); b && b->value)
                return Text(b->value(), value);
        return inner_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** p) override {
        return inner_->get_accParent(p);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* n) override {
        return inner_->get_accChildCount(n);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT c, IDispatch** d) override {
        return inner_->get_accChild(c, d);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT c, BSTR* s) override {
        return inner_->get_accDescription(c, s);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT c, VARIANT* r) override {
        return inner_->get_accRole(c, r);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT c, VARIANT* s) override {
        return inner_->get_accState(c, s);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT c, BSTR* s) override {
        return inner_->get_accHelp(c, s);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* f, VARIANT c, long* t) override {
        return inner_->get_accHelpTopic(f, c, t);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT c, BSTR* s) override {
        return inner_->get_accKeyboardShortcut(c, s);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* c) override { return inner_->get_accFocus(c); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* c) override {
        return inner_->get_accSelection(c);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT c, BSTR* s) override {
        return inner_->get_accDefaultAction(c, s);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long f, VARIANT c) override {
        return inner_->accSelect(f, c);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT c) override {
        return inner_->accLocation(x, y, w, h, c);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long d, VARIANT s, VARIANT* e) override {
        return inner_->accNavigate(d, s, e);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* c) override {
        return inner_->accHitTest(x, y, c);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT c) override {
        return inner_->accDoDefaultAction(c);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT c, BSTR s) override {
        return inner_->put_accName(c, s);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT c, BSTR s) override {
        return inner_->put_accValue(c, s);
    }

private:
    static bool IsSelf(const VARIANT& v) { return v.vt == VT_I4 && v.lVal == CHILDID_SELF; }
    static HRESULT Text(const std::wstring& s, BSTR* out) {
        if (!out)
            return E_POINTER;
        *out = LoadOleacc().allocString(s.data(), static_cast<UINT>(s.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    long refs_ = 1;
    HWND hwnd_;
    IAccessible* inner_;
};

#pragma GCC diagnostic pop

LRESULT CALLBACK AccessibleProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                DWORD_PTR ref) {
    if (msg == WM_NCDESTROY) {
        ::RemoveWindowSubclass(hwnd, &AccessibleProc, kAccessibleSubclassId);
        ::RemovePropW(hwnd, kBindingProp);
        // The subclass owned the binding; the window's end is its end.
        delete reinterpret_cast<Binding*>(ref); // NOLINT(cppcoreguidelines-owning-memory)
    } else if (msg == WM_GETOBJECT && static_cast<LONG>(lp) == OBJID_CLIENT) {
        const Oleacc& lib = LoadOleacc();
        IAccessible* inner = nullptr;
        if (lib.comReady && lib.createStd && lib.fromObject && lib.allocString &&
            SUCCEEDED(lib.createStd(hwnd, OBJID_CLIENT, kIID_IAccessible,
                                    reinterpret_cast<void**>(&inner))) &&
            inner) {
            // Reference counted: its last Release() deletes it.
            // NOLINTNEXTLINE(cppcoreguidelines-owning-memory)
            auto* obj = new (std::nothrow) NamedAccessible(hwnd, inner);
            if (!obj) {
                inner->Release();
            } else {
                const LRESULT r = lib.fromObject(kIID_IAccessible, wp, obj);
                obj->Release();
                if (r > 0)
                    return r;
            }
        }
    }
    return ::DefSubclassProc(hwnd, msg, wp, lp);
}

Binding* BindingOf(HWND h) {
    return static_cast<Binding*>(::GetPropW(h, kBindingProp));
}

} // namespace

void SetAccessibleName(HWND control, std::wstring name, std::function<std::wstring()> value) {
    SetAccessibleText(
        control, [name = std::move(name)] { return name; }, std::move(value));
}

void SetAccessibleText(HWND control, std::function<std::wstring()> name,
                       std::function<std::wstring()> value) {
    if (!control)
        return;
    if (Binding* b = BindingOf(control)) {
        b->name = std::move(name);
        b->value = std::move(value);
        return;
    }
    // Owned by the window's subclass from here on, freed at WM_NCDESTROY.
    auto owned = std::make_unique<Binding>(Binding{std::move(name), std::move(value)});
    if (!::SetPropW(control, kBindingProp, owned.get()))
        return;
    if (!::SetWindowSubclass(control, &AccessibleProc, kAccessibleSubclassId,
                             reinterpret_cast<DWORD_PTR>(owned.get()))) {
        ::RemovePropW(control, kBindingProp);
        return;
    }
    static_cast<void>(owned.release()); // the subclass has it now
}

void NotifyValueChanged(HWND control) {
    if (control)
        ::NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}

} // namespace tandrel::win
