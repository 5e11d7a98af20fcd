/*
 * Decodes PNG bytes, from memory or from an RT_RCDATA resource, into a 32-bit top-down bitmap.
 * Decode chains WIC objects from stream to decoder to frame to format converter, and CopyPixels
 * pulls the pixels through that chain straight into the bitmap's memory. A failure at one of these
 * steps gives an empty UniqueBitmap, not an exception.
 */
#include "tandrel/win/png.h"

#include "tandrel/win/bitmap.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <cstdint>
#include <limits>

namespace tandrel::win {

namespace {

using Microsoft::WRL::ComPtr;

// COM for the duration of one decode. A thread already in another apartment
// (RPC_E_CHANGED_MODE) can still use the in-process factory; only a
// successful call here is balanced.
class ComScope {
public:
    ComScope() : hr_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        // S_FALSE, meaning COM was already initialized on this thread, also counts as success and
        // needs its own CoUninitialize.
        if (SUCCEEDED(hr_))
            ::CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT hr_;
};

// Pictures larger than this are not icons; refusing them keeps the size
// arithmetic below far from overflow.
constexpr UINT kMaxSide = 4096;

UniqueBitmap Decode(std::span<const std::byte> bytes) {
    // The WIC stream takes its length as a DWORD, so a larger size would be cut by the cast below.
    if (bytes.empty() || bytes.size() > std::numeric_limits<DWORD>::max())
        return {};
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(&factory))))
        return {};
    ComPtr<IWICStream> stream;
    if (FAILED(factory->CreateStream(&stream)))
        return {};
    // The stream only reads; the interface just lacks const.
    auto* data = reinterpret_cast<BYTE*>(const_cast<std::byte*>(bytes.data()));
    // The stream refers to the caller's bytes without copying them, so they must stay valid until
    // Decode returns.
    if (FAILED(stream->InitializeFromMemory(data, static_cast<DWORD>(bytes.size()))))
        return {};
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, &decoder)) ||
        FAILED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand)))
        return {};
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, &frame)))
        return {};
    ComPtr<IWICFormatConverter> converter;
    // Premultiplied BGRA is the layout AlphaBlend expects with AC_SRC_ALPHA.
    if (FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return {};
    UINT width = 0, height = 0;
    if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 ||
        width > kMaxSide || height > kMaxSide)
        return {};

    // Top-down, like WIC's rows.
    void* bits = nullptr;
    UniqueBitmap bitmap =
        CreateTopDownDib(static_cast<int>(width), static_cast<int>(height), &bits);
    if (!bitmap)
        return {};
    // Four bytes per pixel keep rows DWORD-aligned without padding. At the limit, 4096 * 4 = 16384
    // bytes a row, times 4096 rows = 67108864, which fits a UINT.
    const UINT stride = width * 4;
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits))))
        return {};
    ::GdiFlush();
    return bitmap;
}

} // namespace

UniqueBitmap DecodePng(std::span<const std::byte> bytes) {
    // Must outlive the COM pointers: Decode releases them on return, before this scope calls
    // CoUninitialize.
    ComScope com;
    return Decode(bytes);
}

UniqueBitmap LoadPngResource(HINSTANCE module, int resourceId) {
    HRSRC info = ::FindResourceW(module, MAKEINTRESOURCEW(resourceId), RT_RCDATA);
    if (!info)
        return {};
    // Resource memory belongs to the loaded module and is not freed here.
    HGLOBAL res = ::LoadResource(module, info);
    const void* data = res ? ::LockResource(res) : nullptr;
    const DWORD size = ::SizeofResource(module, info);
    if (!data || size == 0)
        return {};
    return DecodePng({static_cast<const std::byte*>(data), size});
}

} // namespace tandrel::win
