#include "platform/win32/Win32Pictures.h"

#include "window/ButtonPictures.h"

#include <algorithm>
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

// Draws picture Index in a square of side 1 (the graphics are scaled).
void Draw(Graphics& G, int Index, float Unit) {
    const Color Ink = FromSystem(COLOR_BTNTEXT);
    Pen Outline(Ink, 1.2f / Unit);
    Outline.SetLineJoin(LineJoinRound);
    SolidBrush Fill(Accent);
    SolidBrush InkFill(Ink);
    switch (Index) {
    case bpDataSize: {
        // A disk of data: a cylinder.
        G.FillRectangle(&Fill, 0.15f, 0.25f, 0.7f, 0.5f);
        G.FillEllipse(&Fill, 0.15f, 0.6f, 0.7f, 0.3f);
        SolidBrush Top(FromSystem(COLOR_WINDOW));
        G.FillEllipse(&Top, 0.15f, 0.1f, 0.7f, 0.3f);
        G.DrawEllipse(&Outline, 0.15f, 0.1f, 0.7f, 0.3f);
        G.DrawLine(&Outline, 0.15f, 0.25f, 0.15f, 0.75f);
        G.DrawLine(&Outline, 0.85f, 0.25f, 0.85f, 0.75f);
        G.DrawArc(&Outline, 0.15f, 0.6f, 0.7f, 0.3f, 0.0f, 180.0f);
        break;
    }
    case bpTransferCalc: {
        // Two opposed arrows.
        Pen Arrow(Accent, 1.6f / Unit);
        AdjustableArrowCap Cap(3.0f, 3.0f, TRUE);
        Arrow.SetCustomEndCap(&Cap);
        G.DrawLine(&Arrow, 0.1f, 0.32f, 0.88f, 0.32f);
        Pen Back(Ink, 1.6f / Unit);
        Back.SetCustomEndCap(&Cap);
        G.DrawLine(&Back, 0.9f, 0.68f, 0.12f, 0.68f);
        break;
    }
    case bpPresets: {
        // A speed gauge: an arc and its needle.
        Pen Dial(Ink, 1.4f / Unit);
        G.DrawArc(&Dial, 0.08f, 0.18f, 0.84f, 0.84f, 180.0f, 180.0f);
        Pen Needle(Accent, 1.8f / Unit);
        Needle.SetStartCap(LineCapRound);
        Needle.SetEndCap(LineCapRound);
        G.DrawLine(&Needle, 0.5f, 0.6f, 0.78f, 0.32f);
        G.FillEllipse(&InkFill, 0.42f, 0.52f, 0.16f, 0.16f);
        break;
    }
    case bpHelp: {
        // A question mark in a disc.
        G.FillEllipse(&Fill, 0.05f, 0.05f, 0.9f, 0.9f);
        Pen Mark(Color(255, 255, 255, 255), 1.7f / Unit);
        Mark.SetStartCap(LineCapRound);
        Mark.SetEndCap(LineCapRound);
        G.DrawArc(&Mark, 0.33f, 0.2f, 0.34f, 0.3f, 180.0f, 250.0f);
        G.DrawLine(&Mark, 0.5f, 0.5f, 0.5f, 0.58f);
        SolidBrush Dot(Color(255, 255, 255, 255));
        G.FillEllipse(&Dot, 0.44f, 0.68f, 0.12f, 0.12f);
        break;
    }
    case bpAbout: {
        // An information sign: "i" in a disc.
        G.FillEllipse(&Fill, 0.05f, 0.05f, 0.9f, 0.9f);
        SolidBrush White(Color(255, 255, 255, 255));
        G.FillEllipse(&White, 0.43f, 0.2f, 0.14f, 0.14f);
        G.FillRectangle(&White, 0.44f, 0.42f, 0.12f, 0.36f);
        break;
    }
    case bpClear: {
        // An eraser, tilted.
        const PointF Body[] = {{0.1f, 0.62f}, {0.5f, 0.22f}, {0.9f, 0.5f}, {0.5f, 0.9f}};
        SolidBrush Rubber(Color(255, 230, 110, 120));
        G.FillPolygon(&Rubber, Body, 4);
        const PointF Tip[] = {{0.1f, 0.62f}, {0.3f, 0.42f}, {0.7f, 0.7f}, {0.5f, 0.9f}};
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

HBITMAP DrawButtonPicture(int Index, int Size) {
    if (Index < 0 || Index >= ButtonPictureCount || Size <= 0) {
        return nullptr;
    }
    BITMAPINFO Info{};
    Info.bmiHeader.biSize = sizeof(Info.bmiHeader);
    Info.bmiHeader.biWidth = Size;
    Info.bmiHeader.biHeight = -Size; // top down
    Info.bmiHeader.biPlanes = 1;
    Info.bmiHeader.biBitCount = 32;
    Info.bmiHeader.biCompression = BI_RGB;
    void* Bits = nullptr;
    HBITMAP Result = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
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
    G.ScaleTransform(static_cast<REAL>(Size), static_cast<REAL>(Size));
    Draw(G, Index, static_cast<float>(Size));
    G.Flush(FlushIntentionSync);
    return Result;
}

} // namespace zovorad
