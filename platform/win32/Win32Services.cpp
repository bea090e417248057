/*
 * Turns Win32 calls into the interfaces that the window code works against. Both message methods
 * pack their strings into a TTextBox and hand it to ShowBox, which runs a modal dialog from a
 * template without controls. BoxProc lets LayOutBox fill the dialog as it opens and frees the font
 * as it goes away. The locale and calendar methods keep no state: they ask Windows again on every
 * call, and text crosses between the two string types through Wide and Narrow.
 */
#include "platform/win32/Win32Services.h"

#include "platform/win32/Win32Controls.h"

#include <algorithm>
#include <ctime>

namespace zovorad {

namespace {

HWND Owner() {
    // Only windows of the calling thread count here. With none active the result is null, so the
    // box has no owner and is centred on the work area instead.
    HWND Active = GetActiveWindow();
    return Active ? Active : nullptr;
}

// What one box shows.
struct TTextBox {
    std::wstring Text;
    std::wstring Caption;
    std::wstring Button; // with its Alt letter
    HICON Icon = nullptr;
};

// The box's own state while it is open.
struct TOpenBox {
    // The controls use this font without owning it, so it has to live as long as they do.
    HFONT Font = nullptr;
    ~TOpenBox() {
        if (Font) {
            DeleteObject(Font);
        }
    }
};

constexpr int TextId = 100;
// The widest the text runs before it wraps, in 96-dpi pixels.
constexpr int TextWidth96 = 440;

// Lays the box out on its owner's monitor: the text wrapped at a readable
// width, scrolling when it is taller than the work area leaves room for,
// the button at the bottom right; the box in the middle of its owner (of
// the work area without one), never outside the work area.
void LayOutBox(HWND Box, const TTextBox& Content, TOpenBox& Open) {
    const int Dpi = static_cast<int>(GetDpiForWindow(Box));
    const auto Px = [Dpi](int Pixels96) { return MulDiv(Pixels96, Dpi, 96); };
    // The same font measures the text and is later set on the controls; with two different ones
    // the measured size would not fit.
    Open.Font = CreateMessageFont(Dpi);
    SetWindowTextW(Box, Content.Caption.c_str());

    std::wstring Text; // an edit control breaks lines at "\r\n" only
    // Line breaks are expected as a bare "\n": "a\nb" becomes "a\r\nb". The measuring below takes
    // the unconverted text, as DrawTextW breaks at "\n" by itself.
    for (const wchar_t C : Content.Text) {
        if (C == L'\n') {
            Text += L'\r';
        }
        Text += C;
    }
    const int Margin = Px(11);
    const int IconSize = Content.Icon ? GetSystemMetricsForDpi(SM_CXICON, Dpi) : 0;
    const int TextLeft = Margin + (Content.Icon ? IconSize + Margin : 0);
    int TextWidth = Px(TextWidth96);
    RECT Measured{0, 0, TextWidth, 0};
    {
        HDC Dc = GetDC(Box);
        HGDIOBJ Old = SelectObject(Dc, Open.Font);
        // DT_CALCRECT draws nothing: it sets Measured.right to the widest line and Measured.bottom
        // to the full height. DT_EDITCONTROL measures the way an edit control lays out text, and
        // DT_NOPREFIX keeps "&" as an ordinary character.
        DrawTextW(Dc, Content.Text.c_str(), static_cast<int>(Content.Text.size()), &Measured,
                  DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
        // The font must be out of the device context before that is released, and before the font
        // can be deleted.
        SelectObject(Dc, Old);
        ReleaseDC(Box, Dc);
    }
    // A short text makes a narrower box.
    TextWidth = std::min<int>(TextWidth, Measured.right + Px(4));
    // At 96 dpi a caption 40 pixels wide keeps the minimum of 75, since 40 + 24 is only 64; one of
    // 90 pixels gives a button of 114.
    const int ButtonWidth = std::max(Px(75), zovorad::TextWidth(Open.Font, Content.Button, true) +
                                                 Px(24));
    const int ButtonHeight = Px(23);

    const DWORD Style = static_cast<DWORD>(GetWindowLongPtrW(Box, GWL_STYLE));
    const DWORD ExStyle = static_cast<DWORD>(GetWindowLongPtrW(Box, GWL_EXSTYLE));
    RECT Frame{0, 0, 0, 0};
    // Starting from an empty rectangle, the result holds just the borders and the title bar: left
    // and top come out negative, so the differences give the total added to the client area.
    AdjustWindowRectExForDpi(&Frame, Style, FALSE, ExStyle, static_cast<UINT>(Dpi));
    MONITORINFO Monitor{};
    Monitor.cbSize = sizeof(Monitor);
    GetMonitorInfoW(MonitorFromWindow(Owner() ? Owner() : Box, MONITOR_DEFAULTTOPRIMARY),
                    &Monitor);
    const RECT& Work = Monitor.rcWork;
    const int Chrome = Frame.bottom - Frame.top;
    // The tallest text that still fits, with margins above it, below it and under the button. At
    // 96 dpi, a work area 1040 high and a frame of 39 leave 1040 - 39 - 33 - 23 = 945.
    const int MostText = (Work.bottom - Work.top) - Chrome - 3 * Margin - ButtonHeight;
    int TextHeight = std::max<int>(Measured.bottom, IconSize);
    DWORD EditStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_READONLY;
    if (TextHeight > MostText) {
        TextHeight = std::max(MostText, Px(40));
        EditStyle |= WS_VSCROLL;
        // The scroll bar takes its width from inside the edit control; without this the text would
        // wrap earlier than it was measured.
        TextWidth += GetSystemMetricsForDpi(SM_CXVSCROLL, Dpi);
    }
    const int ClientWidth =
        std::max(TextLeft + TextWidth + Margin, ButtonWidth + 2 * Margin);
    const int ClientHeight = Margin + TextHeight + Margin + ButtonHeight + Margin;

    HINSTANCE Instance = GetModuleHandleW(nullptr);
    if (Content.Icon) {
        HWND Icon = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON,
                                    Margin, Margin, IconSize, IconSize, Box, nullptr, Instance,
                                    nullptr);
        SendMessageW(Icon, STM_SETICON, reinterpret_cast<WPARAM>(Content.Icon), 0);
    }
    HWND Edit = CreateWindowExW(0, L"EDIT", Text.c_str(), EditStyle, TextLeft, Margin, TextWidth,
                                TextHeight, Box, reinterpret_cast<HMENU>(TextId), Instance,
                                nullptr);
    HWND Button = CreateWindowExW(
        0, L"BUTTON", Content.Button.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
        ClientWidth - Margin - ButtonWidth, ClientHeight - Margin - ButtonHeight, ButtonWidth,
        ButtonHeight, Box, reinterpret_cast<HMENU>(IDOK), Instance, nullptr);
    for (HWND Control : {Edit, Button}) {
        SendMessageW(Control, WM_SETFONT, reinterpret_cast<WPARAM>(Open.Font), FALSE);
    }

    const int Width = ClientWidth + (Frame.right - Frame.left);
    const int Height = ClientHeight + Chrome;
    RECT Around = Work;
    if (Owner()) {
        GetWindowRect(Owner(), &Around);
    }
    // The low edge is applied last, so a box larger than the work area still shows its top left
    // corner. With a work area from 0 to 1920, a box 400 wide starting at -50 moves to 0, and one
    // starting at 1700 moves to 1520.
    const auto Inside = [](int Start, int Size, int Low, int High) {
        return std::max<int>(Low, std::min<int>(Start, High - Size));
    };
    const int Left = Inside((Around.left + Around.right - Width) / 2, Width, Work.left, Work.right);
    const int Top = Inside((Around.top + Around.bottom - Height) / 2, Height, Work.top, Work.bottom);
    SetWindowPos(Box, nullptr, Left, Top, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetFocus(Button);
}

INT_PTR CALLBACK BoxProc(HWND Box, UINT Message, WPARAM WParam, LPARAM LParam) {
    switch (Message) {
    case WM_INITDIALOG: {
        auto* Open = new TOpenBox;
        // Stored before the layout starts, so that WM_NCDESTROY finds the object and frees it.
        SetWindowLongPtrW(Box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Open));
        LayOutBox(Box, *reinterpret_cast<const TTextBox*>(LParam), *Open);
        return FALSE; // the focus is set
    }
    case WM_COMMAND:
        // OK, Enter, Escape and the close box.
        if (LOWORD(WParam) == IDOK || LOWORD(WParam) == IDCANCEL) {
            EndDialog(Box, LOWORD(WParam));
            return TRUE;
        }
        break;
    case WM_NCDESTROY:
        // This message comes after the child windows are destroyed, so no control still uses the
        // font. Deleting null is harmless if WM_INITDIALOG never ran.
        delete reinterpret_cast<TOpenBox*>(GetWindowLongPtrW(Box, GWLP_USERDATA));
        SetWindowLongPtrW(Box, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return FALSE;
}

// Shows the box and returns once it is closed.
void ShowBox(const TTextBox& Content) {
    // A dialog template with no controls: they are made when it opens.
    struct alignas(DWORD) TTemplate {
        DLGTEMPLATE Dialog;
        // The three words that must directly follow DLGTEMPLATE: zero stands for no menu, the
        // standard dialog class and an empty title. The caption is set in LayOutBox.
        WORD Menu = 0;
        WORD Class = 0;
        WORD Title = 0;
    } Template{};
    Template.Dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    Template.Dialog.dwExtendedStyle = WS_EX_DLGMODALFRAME;
    // The call returns only after EndDialog, so BoxProc can use Content by its address without a
    // copy.
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &Template.Dialog, Owner(), BoxProc,
                            reinterpret_cast<LPARAM>(&Content));
}

} // namespace

void TWin32MessageBoxes::MessageBox(const std::string& Text, const std::string& Caption,
                                    TMsgIcon Icon) {
    ShowBox({Wide(Text), Wide(Caption), L"OK",
             LoadIconW(nullptr, Icon == TMsgIcon::Error ? IDI_ERROR : IDI_INFORMATION)});
}

void TWin32MessageBoxes::ShowInformation(const std::string& Title, const std::string& Message,
                                         const std::string& ButtonCaption) {
    // The program's own icon, when the program file has one.
    HICON Icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    ShowBox({Wide(Message), Wide(Title), ButtonCaption.empty() ? L"OK" : Wide(ButtonCaption),
             Icon ? Icon : LoadIconW(nullptr, IDI_INFORMATION)});
}

TLocaleSeparators SystemLocaleSeparators() {
    TLocaleSeparators Result;
    wchar_t Text[8] = {};
    // The returned length includes the closing null: 0 is a failure and 1 an empty separator. In
    // both cases Result keeps the value it was constructed with.
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, Text, 8) > 1) {
        Result.Decimal = Narrow(Text);
    }
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, Text, 8) > 1) {
        Result.Thousands = Narrow(Text);
    }
    return Result;
}

std::int64_t TWin32Clock::Now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

TLocalTime TWin32LocalCalendar::ToLocal(std::int64_t Instant) {
    // Seconds since 1970 to the 100-nanosecond ticks since 1601 of FILETIME.
    constexpr std::int64_t EpochTicks = 116444736000000000LL;
    // An Instant of 0 gives exactly EpochTicks, which is midnight UTC on 1 January 1970. FILETIME
    // wants the 64 bits as a low and a high half.
    const auto Ticks = static_cast<std::uint64_t>(Instant * 10000000LL + EpochTicks);
    FILETIME Utc{static_cast<DWORD>(Ticks), static_cast<DWORD>(Ticks >> 32)};
    SYSTEMTIME UtcTime{};
    SYSTEMTIME Local{};
    // The null argument selects the time zone currently set in Windows. If either conversion
    // fails, the caller gets a value-initialised TLocalTime.
    if (!FileTimeToSystemTime(&Utc, &UtcTime) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &UtcTime, &Local)) {
        return {};
    }
    return {Local.wYear, Local.wMonth, Local.wDay, Local.wHour, Local.wMinute, Local.wSecond};
}

std::string HabitPattern(const std::string& WindowsPattern) {
    std::string Result;
    bool Quoted = false;
    for (std::size_t I = 0; I < WindowsPattern.size(); ++I) {
        const char C = WindowsPattern[I];
        // Quoted literals are copied unchanged, quotes included: "h 't' tt" becomes "h 't' a". A
        // doubled quote flips the flag twice and so leaves it as it was.
        if (C == '\'') {
            Quoted = !Quoted;
        }
        if (!Quoted && C == 't') {
            // "t" or "tt": the mark, once.
            Result += 'a';
            while (I + 1 < WindowsPattern.size() && WindowsPattern[I + 1] == 't') {
                ++I;
            }
            continue;
        }
        Result += C;
    }
    return Result;
}

TDateHabits TWin32LocalCalendar::Habits() {
    // Zeroed buffers make a value that cannot be read arrive as an empty pattern.
    wchar_t Date[96] = {};
    wchar_t Time[96] = {};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SLONGDATE, Date, 96);
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SSHORTTIME, Time, 96);
    return DateHabitsOf(Narrow(Date), HabitPattern(Narrow(Time)));
}

} // namespace zovorad
