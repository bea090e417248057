// The pictures of the estimator window's buttons, drawn with GDI+ as
// anti-aliased shapes (text drawn by GDI+ comes out empty on some systems,
// so "?" and "i" are shapes too).
#pragma once

#include "platform/win32/Win32Api.h"

namespace zovorad {

// Starts GDI+ for the life of the object; pictures are drawn only while
// one lives.
class TGdiPlus {
public:
    TGdiPlus();
    ~TGdiPlus();
    TGdiPlus(const TGdiPlus&) = delete;
    TGdiPlus& operator=(const TGdiPlus&) = delete;
    bool Started() const { return FToken != 0; }

private:
    ULONG_PTR FToken = 0;
};

// The button picture of that index (window/ButtonPictures.h), Size pixels
// square, as a 32-bit bitmap with premultiplied alpha; nullptr without
// GDI+ or for an unknown index. The caller deletes it.
HBITMAP DrawButtonPicture(int Index, int Size);

// Picture (a 32-bit bitmap Size pixels square, which it takes) with the mark
// of a button that opens a menu beside it, at Dpi.
HBITMAP WithDropdownMark(HBITMAP Picture, int Size, int Dpi);

} // namespace zovorad
