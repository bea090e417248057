// Drives the windows that show work beside the dialogs: waits for what
// they show while their loop goes on, reads report lists and the windows
// of the thread.
#pragma once

#include "tests/gui/win32/Win32Driver.h"

#include <chrono>
#include <functional>
#include <string>

namespace zovorad::test {

// Takes the thread's messages (timers, paints, the work's end) until Done
// holds or Limit has passed; whether Done holds. A quit is passed on.
inline bool PumpUntil(const std::function<bool()>& Done,
                      std::chrono::milliseconds Limit = std::chrono::seconds(15)) {
    const auto Deadline = std::chrono::steady_clock::now() + Limit;
    while (!Done()) {
        if (std::chrono::steady_clock::now() >= Deadline) {
            return false;
        }
        MSG Message{};
        while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
            if (Message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(Message.wParam));
                return Done();
            }
            TranslateMessage(&Message);
            DispatchMessageW(&Message);
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    return true;
}

// The text of a control of a work window.
inline std::string TextIn(TWin32WorkWindow& Window, const std::string& Name) {
    HWND Control = Window.Find(Name);
    EXPECT_NE(Control, nullptr) << Name;
    return Control ? Narrow(WindowText(Control)) : std::string();
}

// The text of a cell of a report list; Column 0 is the row's caption.
inline std::string CellText(HWND List, int Row, int Column) {
    wchar_t Buffer[512] = {};
    LVITEMW Item{};
    Item.iSubItem = Column;
    Item.pszText = Buffer;
    Item.cchTextMax = 512;
    SendMessageW(List, LVM_GETITEMTEXTW, static_cast<WPARAM>(Row), reinterpret_cast<LPARAM>(&Item));
    return Narrow(Buffer);
}

// The row of a report list whose caption is Caption, or -1.
inline int RowOf(HWND List, const std::string& Caption) {
    const auto Rows = static_cast<int>(SendMessageW(List, LVM_GETITEMCOUNT, 0, 0));
    for (int Row = 0; Row < Rows; ++Row) {
        if (CellText(List, Row, 0) == Caption) {
            return Row;
        }
    }
    return -1;
}

// The windows of this thread (shown or not) titled Title.
inline int WindowsTitled(const std::string& Title) {
    struct TCount {
        std::wstring Title;
        int Found = 0;
    } Count{Wide(Title), 0};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND Window, LPARAM Data) -> BOOL {
            auto& C = *reinterpret_cast<TCount*>(Data);
            if (WindowText(Window) == C.Title) {
                ++C.Found;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&Count));
    return Count.Found;
}

// Presses a key in a window as its dialog keys take it (Escape, Enter).
inline void DialogKey(HWND Window, WPARAM Virtual) {
    HWND Focus = GetFocus();
    MSG Message{Focus && (Focus == Window || IsChild(Window, Focus)) ? Focus : Window, WM_KEYDOWN,
                Virtual, 1, 0, {}};
    IsDialogMessageW(Window, &Message);
}

} // namespace zovorad::test
