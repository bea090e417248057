#include "platform/win32/Win32Services.h"

#include "platform/win32/Win32Controls.h"

#include <commctrl.h>

#include <ctime>

namespace zovorad {

namespace {

using TTaskDialogIndirect = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// The task dialog function of the loaded common controls, or nullptr (an
// older library has none).
TTaskDialogIndirect TaskDialogFunction() {
    HMODULE Library = GetModuleHandleW(L"comctl32.dll");
    if (!Library) {
        return nullptr;
    }
    return reinterpret_cast<TTaskDialogIndirect>(
        reinterpret_cast<void*>(GetProcAddress(Library, "TaskDialogIndirect")));
}

HWND Owner() {
    HWND Active = GetActiveWindow();
    return Active ? Active : nullptr;
}

// A task dialog with one button; false when there is none to show.
bool ShowTask(const std::wstring& Text, const std::wstring& Caption, PCWSTR Icon,
              const std::wstring& Button, bool ProgramIcon) {
    TTaskDialogIndirect Show = TaskDialogFunction();
    if (!Show) {
        return false;
    }
    TASKDIALOGCONFIG Config{};
    Config.cbSize = sizeof(Config);
    Config.hwndParent = Owner();
    Config.hInstance = GetModuleHandleW(nullptr);
    Config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    Config.pszWindowTitle = Caption.c_str();
    Config.pszContent = Text.c_str();
    const TASKDIALOG_BUTTON Buttons[] = {{IDOK, Button.c_str()}};
    if (Button.empty()) {
        Config.dwCommonButtons = TDCBF_OK_BUTTON;
    } else {
        Config.cButtons = 1;
        Config.pButtons = Buttons;
    }
    if (ProgramIcon && LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1))) {
        Config.pszMainIcon = MAKEINTRESOURCEW(1);
    } else {
        Config.pszMainIcon = Icon;
    }
    int Pressed = 0;
    return SUCCEEDED(Show(&Config, &Pressed, nullptr, nullptr));
}

} // namespace

void TWin32MessageBoxes::MessageBox(const std::string& Text, const std::string& Caption,
                                    TMsgIcon Icon) {
    const std::wstring T = Wide(Text);
    const std::wstring C = Wide(Caption);
    const bool Error = Icon == TMsgIcon::Error;
    if (!ShowTask(T, C, Error ? TD_ERROR_ICON : TD_INFORMATION_ICON, {}, false)) {
        ::MessageBoxW(Owner(), T.c_str(), C.c_str(),
                    MB_OK | (Error ? MB_ICONERROR : MB_ICONINFORMATION));
    }
}

void TWin32MessageBoxes::ShowInformation(const std::string& Title, const std::string& Message,
                                         const std::string& ButtonCaption) {
    const std::wstring T = Wide(Message);
    const std::wstring C = Wide(Title);
    // The caption keeps its Alt letter in the task dialog.
    if (!ShowTask(T, C, TD_INFORMATION_ICON, Wide(ButtonCaption), true)) {
        ::MessageBoxW(Owner(), T.c_str(), C.c_str(), MB_OK | MB_ICONINFORMATION);
    }
}

TLocaleSeparators SystemLocaleSeparators() {
    TLocaleSeparators Result;
    wchar_t Text[8] = {};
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
    const auto Ticks = static_cast<std::uint64_t>(Instant * 10000000LL + EpochTicks);
    FILETIME Utc{static_cast<DWORD>(Ticks), static_cast<DWORD>(Ticks >> 32)};
    SYSTEMTIME UtcTime{};
    SYSTEMTIME Local{};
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
    wchar_t Date[96] = {};
    wchar_t Time[96] = {};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SLONGDATE, Date, 96);
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SSHORTTIME, Time, 96);
    return DateHabitsOf(Narrow(Date), HabitPattern(Narrow(Time)));
}

} // namespace zovorad
