// PNG pictures decoded by the system's imaging component into 32-bit
// premultiplied DIB sections, ready for AlphaBlend.
#pragma once

#include <windows.h>

#include "tandrel/win/handles.h"

#include <cstddef>
#include <span>

namespace tandrel::win {

// A top-down 32bpp premultiplied BGRA DIB section of the PNG in bytes, or an
// empty handle when the bytes are not a PNG the imaging component can read.
[[nodiscard]] UniqueBitmap DecodePng(std::span<const std::byte> bytes);

// The same for an RCDATA resource of the module.
[[nodiscard]] UniqueBitmap LoadPngResource(HINSTANCE module, int resourceId);

} // namespace tandrel::win
