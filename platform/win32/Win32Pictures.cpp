#include "platform/win32/Win32Pictures.h"

#include "window/ButtonPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
// GDI+ wants min and max of its own, and the types of objidl.h.
#include <objidl.h>
namespace Gdiplus {
using std::max;
using std::min;
} // namespace Gdiplus
#include <gdiplus.h>

namespace zovorad {

TGdiPlus::TGdiPlus() {
    Gdiplus::GdiplusStartupInput Input;
    if (Gdiplus::GdiplusStartup(&FToken, &Input, nullptr) != Gdiplus::Ok) {
        FToken = 0;
    }
}

TGdiPlus::~TGdiPlus() {
    if (FToken != 0) {
        Gdiplus::GdiplusShutdown(FToken);
    }
}

namespace {

using namespace Gdiplus;

Color FromSystem(int Index, BYTE Alpha = 255) {
    const COLORREF C = GetSysColor(Index);
    return Color(Alpha, GetRValue(C), GetGValue(C), GetBValue(C));
}

const Color Accent(255, 0, 102, 204);

// Points along the arc of the ellipse in Box from Start for Sweep degrees
// (clockwise, 0 at three o'clock), as a polyline draws it.
std::vector<PointF> ArcPoints(const RectF& Box, float Start, float Sweep) {
    constexpr int Steps = 24;
    constexpr float Radians = 3.14159265f / 180.0f;
    std::vector<PointF> Points;
    for (int I = 0; I <= Steps; ++I) {
        const float Angle = (Start + Sweep * static_cast<float>(I) / Steps) * Radians;
        Points.emplace_back(Box.X + Box.Width / 2 * (1 + std::cos(Angle)),
                            Box.Y + Box.Height / 2 * (1 + std::sin(Angle)));
    }
    return Points;
}

// Draws picture Index in a square of side S pixels. Shapes only, and in
// pixels: some systems draw arcs and line caps under a scaling transform
// badly.
void Draw(Graphics& G, int Index, float S) {
    const auto P = [S](float Share) { return Share * S; };
    const auto At = [&](float X, float Y) { return PointF(P(X), P(Y)); };
    const Color Ink = FromSystem(COLOR_BTNTEXT);
    Pen Outline(Ink, std::max(1.0f, S / 14));
    Outline.SetLineJoin(LineJoinRound);
    SolidBrush Fill(Accent);
    const Color White(255, 255, 255, 255);
    switch (Index) {
    case bpDataSize: {
        // A disk of data: a cylinder.
        G.FillRectangle(&Fill, P(0.15f), P(0.25f), P(0.7f), P(0.5f));
        G.FillEllipse(&Fill, P(0.15f), P(0.6f), P(0.7f), P(0.3f));
        SolidBrush Top(FromSystem(COLOR_WINDOW));
        G.FillEllipse(&Top, P(0.15f), P(0.1f), P(0.7f), P(0.3f));
        G.DrawEllipse(&Outline, P(0.15f), P(0.1f), P(0.7f), P(0.3f));
        break;
    }
    case bpTransferCalc: {
        // Two opposed arrows: one to the right above, one to the left below.
        const PointF Right[] = {At(0.08f, 0.25f), At(0.6f, 0.25f), At(0.6f, 0.08f),
                                At(0.92f, 0.33f), At(0.6f, 0.58f), At(0.6f, 0.41f),
                                At(0.08f, 0.41f)};
        G.FillPolygon(&Fill, Right, 7);
        SolidBrush Back(Ink);
        const PointF Left[] = {At(0.92f, 0.59f), At(0.4f, 0.59f), At(0.4f, 0.42f),
                               At(0.08f, 0.67f), At(0.4f, 0.92f), At(0.4f, 0.75f),
                               At(0.92f, 0.75f)};
        G.FillPolygon(&Back, Left, 7);
        break;
    }
    case bpPresets: {
        // A speed gauge: its dial and its needle.
        Pen Dial(Ink, std::max(1.0f, S / 10));
        const std::vector<PointF> Arc = ArcPoints(RectF(P(0.1f), P(0.2f), P(0.8f), P(0.8f)), 180, 180);
        G.DrawLines(&Dial, Arc.data(), static_cast<INT>(Arc.size()));
        Pen Needle(Accent, std::max(1.5f, S / 8));
        Needle.SetStartCap(LineCapRound);
        Needle.SetEndCap(LineCapRound);
        G.DrawLine(&Needle, At(0.5f, 0.6f), At(0.76f, 0.34f));
        SolidBrush Hub(Ink);
        G.FillEllipse(&Hub, P(0.4f), P(0.5f), P(0.2f), P(0.2f));
        break;
    }
    case bpHelp:
    case bpAbout: {
        // A question mark or an "i" in a disc.
        G.FillEllipse(&Fill, P(0.04f), P(0.04f), P(0.92f), P(0.92f));
        SolidBrush Mark(White);
        if (Index == bpAbout) {
            G.FillEllipse(&Mark, P(0.42f), P(0.18f), P(0.16f), P(0.16f));
            G.FillRectangle(&Mark, P(0.43f), P(0.4f), P(0.14f), P(0.4f));
            break;
        }
        Pen Hook(White, std::max(1.5f, S / 8));
        Hook.SetStartCap(LineCapRound);
        Hook.SetEndCap(LineCapRound);
        std::vector<PointF> Line = ArcPoints(RectF(P(0.32f), P(0.18f), P(0.36f), P(0.32f)), 180, 230);
        Line.push_back(At(0.5f, 0.62f));
        G.DrawLines(&Hook, Line.data(), static_cast<INT>(Line.size()));
        G.FillEllipse(&Mark, P(0.42f), P(0.7f), P(0.16f), P(0.16f));
        break;
    }
    case bpClear: {
        // An eraser, tilted.
        const PointF Body[] = {At(0.1f, 0.62f), At(0.5f, 0.22f), At(0.9f, 0.5f), At(0.5f, 0.9f)};
        SolidBrush Rubber(Color(255, 230, 110, 120));
        G.FillPolygon(&Rubber, Body, 4);
        const PointF Tip[] = {At(0.1f, 0.62f), At(0.3f, 0.42f), At(0.7f, 0.7f), At(0.5f, 0.9f)};
        SolidBrush Sleeve(FromSystem(COLOR_WINDOW));
        G.FillPolygon(&Sleeve, Tip, 4);
        G.DrawPolygon(&Outline, Body, 4);
        break;
    }
    default:
        break;
    }
}

} // namespace

namespace {

// A 32-bit bitmap of Width by Height, top row first.
BITMAPINFO PixelsInfo(int Width, int Height) {
    BITMAPINFO Info{};
    Info.bmiHeader.biSize = sizeof(Info.bmiHeader);
    Info.bmiHeader.biWidth = Width;
    Info.bmiHeader.biHeight = -Height;
    Info.bmiHeader.biPlanes = 1;
    Info.bmiHeader.biBitCount = 32;
    Info.bmiHeader.biCompression = BI_RGB;
    return Info;
}

HBITMAP CreatePixels(int Width, int Height, void*& Bits) {
    const BITMAPINFO Info = PixelsInfo(Width, Height);
    return CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
}

} // namespace

HBITMAP DrawButtonPicture(int Index, int Size) {
    if (Index < 0 || Index >= ButtonPictureCount || Size <= 0) {
        return nullptr;
    }
    void* Bits = nullptr;
    HBITMAP Result = CreatePixels(Size, Size, Bits);
    if (!Result) {
        return nullptr;
    }
    Bitmap Canvas(Size, Size, Size * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(Bits));
    if (Canvas.GetLastStatus() != Ok) {
        DeleteObject(Result);
        return nullptr;
    }
    Graphics G(&Canvas);
    G.SetSmoothingMode(SmoothingModeAntiAlias);
    G.SetPixelOffsetMode(PixelOffsetModeHalf);
    G.Clear(Color(0, 0, 0, 0));
    Draw(G, Index, static_cast<float>(Size));
    G.Flush(FlushIntentionSync);
    return Result;
}

HBITMAP WithDropdownMark(HBITMAP Picture, int Size, int Dpi) {
    // A downward triangle, 5 pixels wide at 96 dpi, at the bottom right of
    // a bitmap as tall as the picture and that much wider.
    const int Mark = std::max(5, MulDiv(5, Dpi, USER_DEFAULT_SCREEN_DPI)) | 1;
    const int Gap = MulDiv(2, Dpi, USER_DEFAULT_SCREEN_DPI);
    const int Width = Size + Gap + Mark;
    void* Bits = nullptr;
    HBITMAP Marked = CreatePixels(Width, Size, Bits);
    if (!Marked) {
        return Picture;
    }
    auto* Pixels = static_cast<std::uint32_t*>(Bits);
    std::fill_n(Pixels, static_cast<std::size_t>(Width) * Size, 0u);
    // The picture's own pixels, alpha and all.
    BITMAPINFO PictureInfo = PixelsInfo(Size, Size);
    std::vector<std::uint32_t> Row(static_cast<std::size_t>(Size) * Size);
    HDC Screen = GetDC(nullptr);
    GetDIBits(Screen, Picture, 0, static_cast<UINT>(Size), Row.data(), &PictureInfo,
              DIB_RGB_COLORS);
    ReleaseDC(nullptr, Screen);
    for (int Y = 0; Y < Size; ++Y) {
        std::copy_n(Row.begin() + static_cast<std::ptrdiff_t>(Y) * Size, Size,
                    Pixels + static_cast<std::ptrdiff_t>(Y) * Width);
    }
    const COLORREF Text = GetSysColor(COLOR_BTNTEXT);
    const std::uint32_t Colour = 0xFF000000u | (GetRValue(Text) << 16) | (GetGValue(Text) << 8) |
                                 GetBValue(Text);
    const int Rows = Mark / 2 + 1;
    for (int R = 0; R < Rows; ++R) {
        const int Y = Size - Rows + R - MulDiv(1, Dpi, USER_DEFAULT_SCREEN_DPI);
        for (int X = Size + Gap + R; X < Width - R; ++X) {
            Pixels[static_cast<std::ptrdiff_t>(Y) * Width + X] = Colour;
        }
    }
    DeleteObject(Picture);
    return Marked;
}

} // namespace zovorad
