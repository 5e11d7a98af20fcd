#include "tandrel/win/bitmap.h"

namespace tandrel::win {

bool TDibBitmap::Create(int width, int height) {
    Reset();
    if (width <= 0 || height <= 0)
        return false;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height; // top-down: row 0 first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueMemDc dc(::CreateCompatibleDC(nullptr));
    if (!dc)
        return false;
    UniqueBitmap bmp(::CreateDIBSection(dc.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bmp || !bits)
        return false;
    oldBitmap_ = ::SelectObject(dc.get(), bmp.get());
    dc_ = std::move(dc);
    bitmap_ = std::move(bmp);
    bits_ = static_cast<std::uint32_t*>(bits);
    width_ = width;
    height_ = height;
    return true;
}

void TDibBitmap::Reset() {
    if (dc_ && oldBitmap_)
        ::SelectObject(dc_.get(), oldBitmap_);
    oldBitmap_ = nullptr;
    bitmap_.reset();
    dc_.reset();
    bits_ = nullptr;
    width_ = height_ = 0;
}

} // namespace tandrel::win
