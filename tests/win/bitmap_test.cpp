/*
 * Draws into a bitmap with GDI and reads the pixels back, then checks that reads outside it, or
 * from one never created, give no value.
 */
#include "tandrel/win/bitmap.h"

#include <gtest/gtest.h>

using namespace tandrel;
using namespace tandrel::win;

TEST(DibBitmap, PixelsDrawnByGdiReadBackAsColours) {
    TDibBitmap bmp(7, 5);
    ASSERT_TRUE(bmp.Valid());
    // Distinct channels catch a red/blue swap.
    const TColor colours[] = {0x00123456, 0x00FF0000, 0x000000FF, 0x0000FF00, 0x00FFFFFF};
    // Column y + 1 leaves (0, 0) undrawn for the last check.
    for (int y = 0; y < 5; ++y)
        ::SetPixelV(bmp.Dc(), y + 1, y, colours[y]);
    ::GdiFlush();
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(bmp.Pixel(y + 1, y), colours[y]) << "row " << y;
    EXPECT_EQ(bmp.Pixel(0, 0), 0u) << "a new picture is black";
}

TEST(DibBitmap, ReadsOutsideThePictureGiveNothing) {
    TDibBitmap bmp(4, 3);
    ASSERT_TRUE(bmp.Valid());
    // With the last pair, an int offset of y * 4 + x would overflow unless the bounds were checked
    // first.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {1 << 30, 1 << 30}})
        EXPECT_FALSE(bmp.Pixel(x, y).has_value()) << x << "," << y;
    EXPECT_TRUE(bmp.Pixel(3, 2).has_value());
}

TEST(DibBitmap, InvalidSizesLeaveNoPicture) {
    TDibBitmap bmp;
    EXPECT_FALSE(bmp.Create(0, 10));
    EXPECT_FALSE(bmp.Create(10, -1));
    EXPECT_FALSE(bmp.Valid());
    EXPECT_FALSE(bmp.Pixel(0, 0).has_value());
}
