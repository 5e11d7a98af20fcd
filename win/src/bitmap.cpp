/*
 * Makes top-down 32-bit DIB sections and keeps one selected in a memory DC, so its pixels can be
 * both written directly and drawn with GDI.
 */
#include "tandrel/win/bitmap.h"

namespace tandrel::win {

UniqueBitmap CreateTopDownDib(int width, int height, void** bits) {
    *bits = nullptr;
    if (width <= 0 || height <= 0)
        return {};
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height puts the top row first: in a 10 by 4 bitmap, the second row starts at
    // pixel 10 of 40.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    UniqueBitmap bmp(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits, nullptr, 0));
    if (!bmp || !*bits) {
        *bits = nullptr;
        return {};
    }
    return bmp;
}

bool TDibBitmap::Create(int width, int height) {
    Reset();
    void* bits = nullptr;
    UniqueBitmap bmp = CreateTopDownDib(width, height, &bits);
    if (!bmp)
        return false;
    UniqueMemDc dc(::CreateCompatibleDC(nullptr));
    if (!dc)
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
    // The bitmap must be out of the DC before it is deleted, so the old one goes back first.
    if (dc_ && oldBitmap_)
        ::SelectObject(dc_.get(), oldBitmap_);
    oldBitmap_ = nullptr;
    bitmap_.reset();
    dc_.reset();
    bits_ = nullptr;
    width_ = height_ = 0;
}

} // namespace tandrel::win
