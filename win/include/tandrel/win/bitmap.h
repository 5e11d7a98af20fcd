// 32-bit top-down DIB section with its own memory DC: pixels are read from
// memory, and GDI can draw into it.
#pragma once

#include <windows.h>

#include "tandrel/color.h"
#include "tandrel/win/handles.h"

#include <cstdint>
#include <optional>

namespace tandrel::win {

class TDibBitmap {
public:
    TDibBitmap() = default;
    TDibBitmap(int width, int height) { Create(width, height); }
    // The bitmap is taken out of its DC before either is deleted: a bitmap
    // still selected cannot be deleted.
    ~TDibBitmap() { Reset(); }
    TDibBitmap(const TDibBitmap&) = delete;
    TDibBitmap& operator=(const TDibBitmap&) = delete;
    bool Create(int width, int height);
    void Reset();

    bool Valid() const { return bitmap_ && bits_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    HDC Dc() const { return dc_.get(); }
    HBITMAP Handle() const { return bitmap_.get(); }

    // The colour at (x, y), or nothing outside the picture.
    std::optional<TColor> Pixel(int x, int y) const {
        if (!bits_ || x < 0 || y < 0 || x >= width_ || y >= height_)
            return std::nullopt;
        const std::uint32_t v =
            bits_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
        // Memory holds 0xAARRGGBB; a colour is 0x00BBGGRR.
        return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
    }

private:
    UniqueMemDc dc_;
    UniqueBitmap bitmap_;
    HGDIOBJ oldBitmap_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// A 32-bit top-down DIB section (row 0 first) of the given size, with its
// pixel memory; empty when the size is not positive or the system refuses.
[[nodiscard]] UniqueBitmap CreateTopDownDib(int width, int height, void** bits);

} // namespace tandrel::win
