// Drives the native windows of the Windows program as a user does, with
// window messages: text set or typed key by key, list entries chosen with
// their change notification, buttons clicked, menu commands chosen; and
// reads back what the controls show. The windows stay hidden: no display
// is needed.
#pragma once

#include "platform/win32/Win32Zovorad.h"
#include "tests/support/TestSupport.h"

#include <commctrl.h>
#include <objbase.h>
#include <oleacc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zovorad::test {

// Common controls and GDI+ for the whole test program.
class TWin32TestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // COM, as the program has it: the screen readers' names need it.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        INITCOMMONCONTROLSEX Controls{};
        Controls.dwSize = sizeof(Controls);
        Controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_LISTVIEW_CLASSES;
        InitCommonControlsEx(&Controls);
        GdiPlus = std::make_unique<TGdiPlus>();
    }
    void TearDown() override {
        GdiPlus.reset();
        CoUninitialize();
    }

private:
    std::unique_ptr<TGdiPlus> GdiPlus;
};

// The text of a control: a list's chosen entry, a button's or field's text.
inline std::string ControlText(HWND Control) {
    wchar_t Class[32] = {};
    GetClassNameW(Control, Class, 32);
    if (lstrcmpiW(Class, WC_COMBOBOXW) == 0) {
        const auto Index = SendMessageW(Control, CB_GETCURSEL, 0, 0);
        if (Index < 0) {
            return {};
        }
        std::wstring Entry(static_cast<std::size_t>(SendMessageW(Control, CB_GETLBTEXTLEN, Index, 0)) + 1,
                           L'\0');
        SendMessageW(Control, CB_GETLBTEXT, Index, reinterpret_cast<LPARAM>(Entry.data()));
        Entry.resize(wcslen(Entry.c_str()));
        return Narrow(Entry);
    }
    return Narrow(WindowText(Control));
}

inline RECT PlaceIn(HWND Parent, HWND Control) {
    RECT Box{};
    GetWindowRect(Control, &Box);
    MapWindowPoints(nullptr, Parent, reinterpret_cast<POINT*>(&Box), 2);
    return Box;
}

// One window's controls, found by their models' names.
class TWindowDriver {
public:
    explicit TWindowDriver(TWin32Binder* Binder = nullptr) : FBinder(Binder) {}

    TWin32Binder& Binder() { return *FBinder; }
    HWND Main() { return FBinder->Parent(); }

    HWND Find(const std::string& Name) {
        HWND Control = Binder().Find(Name);
        EXPECT_NE(Control, nullptr) << "no control " << Name;
        return Control;
    }
    std::string Text(const std::string& Name) { return ControlText(Find(Name)); }
    std::string Tip(const std::string& Name) { return Binder().TooltipOf(Find(Name)); }
    bool Enabled(const std::string& Name) { return IsWindowEnabled(Find(Name)) != FALSE; }
    bool Shown(const std::string& Name) {
        return (GetWindowLongPtrW(Find(Name), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    // What a screen reader says the control is.
    std::string AccessibleName(const std::string& Name) {
        IAccessible* Object = nullptr;
        if (FAILED(AccessibleObjectFromWindow(Find(Name), static_cast<DWORD>(OBJID_CLIENT),
                                              IID_IAccessible, reinterpret_cast<void**>(&Object)))) {
            return "?";
        }
        VARIANT Self{};
        Self.vt = VT_I4;
        Self.lVal = CHILDID_SELF;
        BSTR Text = nullptr;
        const HRESULT Result = Object->get_accName(Self, &Text);
        Object->Release();
        std::string Said = SUCCEEDED(Result) && Text ? Narrow(Text) : std::string();
        SysFreeString(Text);
        return Said;
    }
    bool Checked(const std::string& Name) {
        return SendMessageW(Find(Name), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    void Focus(const std::string& Name) { SetFocus(Find(Name)); }
    // The controls that Tab visits from From on, From first, Steps in all
    // ("?" for a control without a model).
    std::vector<std::string> TabWalk(const std::string& From, std::size_t Steps) {
        Focus(From);
        std::vector<std::string> Visited;
        for (std::size_t I = 0; I < Steps; ++I) {
            const TControl* Model = Binder().ModelOf(GetFocus());
            Visited.push_back(Model ? Model->Name : "?");
            Tab();
        }
        return Visited;
    }
    // Leaves the focused control for the next one in the Tab order, as Tab
    // does.
    void Tab() { SetFocus(GetNextDlgTabItem(Main(), GetFocus(), FALSE)); }
    // Selects the whole text of a field, types Keys one WM_CHAR each (an
    // empty Keys deletes the text) and leaves the field with Tab.
    void Type(const std::string& Name, const std::string& Keys, bool Leave = true) {
        HWND Field = Find(Name);
        SetFocus(Field);
        SendMessageW(Field, EM_SETSEL, 0, -1);
        if (Keys.empty()) {
            Key(Field, VK_DELETE);
        }
        for (wchar_t C : Wide(Keys)) {
            SendMessageW(Field, WM_CHAR, C, 1);
        }
        if (Leave) {
            Tab();
        }
    }
    static void Key(HWND Control, WPARAM Virtual) {
        SendMessageW(Control, WM_KEYDOWN, Virtual, 1);
        SendMessageW(Control, WM_KEYUP, Virtual, 0xC0000001);
    }
    // A key as the message loop hands it to the window's dialog keys
    // (Enter, Escape, Tab); true when they took it.
    bool DialogKey(WPARAM Virtual) {
        MSG Message{GetFocus() ? GetFocus() : Main(), WM_KEYDOWN, Virtual, 1, 0, {}};
        return IsDialogMessageW(Main(), &Message) != FALSE;
    }
    // Chooses the entry Entry of a drop-down list and tells its window, as
    // the list does when the user chooses.
    void Choose(const std::string& Name, const std::string& Entry) {
        HWND List = Find(Name);
        const auto Index = SendMessageW(List, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(Wide(Entry).c_str()));
        ASSERT_GE(Index, 0) << Name << " has no entry " << Entry;
        SendMessageW(List, CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
        SendMessageW(GetParent(List), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(List), CBN_SELCHANGE), reinterpret_cast<LPARAM>(List));
    }
    void Click(const std::string& Name) { SendMessageW(Find(Name), BM_CLICK, 0, 0); }
    // Selects the row of a report list whose first column is Caption, as a
    // click on it does; its index, or -1.
    int SelectRow(const std::string& Name, const std::string& Caption) {
        HWND List = Find(Name);
        const std::wstring Wanted = Wide(Caption);
        LVFINDINFOW Find{};
        Find.flags = LVFI_STRING;
        Find.psz = Wanted.c_str();
        const auto Row = static_cast<int>(
            SendMessageW(List, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&Find)));
        if (Row >= 0) {
            LVITEMW State{};
            State.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            State.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(List, LVM_SETITEMSTATE, static_cast<WPARAM>(Row), reinterpret_cast<LPARAM>(&State));
        }
        return Row;
    }
    // A double click on row Row of a report list, as the list reports it.
    void DoubleClickRow(const std::string& Name, int Row) {
        HWND List = Find(Name);
        NMITEMACTIVATE Activate{};
        Activate.hdr.hwndFrom = List;
        Activate.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(List));
        Activate.hdr.code = NM_DBLCLK;
        Activate.iItem = Row;
        SendMessageW(GetParent(List), WM_NOTIFY, Activate.hdr.idFrom, reinterpret_cast<LPARAM>(&Activate));
    }

private:
    TWin32Binder* FBinder;
};

// The clipboard's text, and a new one put on it.
inline std::string ClipboardText(HWND Owner) {
    std::string Text;
    if (!OpenClipboard(Owner)) {
        return "?";
    }
    if (HANDLE Data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* Chars = static_cast<const wchar_t*>(GlobalLock(Data))) {
            Text = Narrow(Chars);
            GlobalUnlock(Data);
        }
    }
    CloseClipboard();
    return Text;
}
inline void SetClipboardText(HWND Owner, const std::wstring& Text) {
    ASSERT_TRUE(OpenClipboard(Owner));
    EmptyClipboard();
    HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, (Text.size() + 1) * sizeof(wchar_t));
    std::copy_n(Text.c_str(), Text.size() + 1, static_cast<wchar_t*>(GlobalLock(Memory)));
    GlobalUnlock(Memory);
    SetClipboardData(CF_UNICODETEXT, Memory);
    CloseClipboard();
}

// Runs Action on the first window of this thread titled Title (a system
// dialog: the file-open dialog, the folder picker) from a timer that runs
// inside that window's own message loop, as soon as the window is there;
// gives up after 500 ticks. Whatever Action leaves open is cancelled.
inline void WhenWindowShows(const std::wstring& Title, std::function<void(HWND Window)> Action) {
    struct TWatch {
        std::wstring Title;
        std::function<void(HWND)> Action;
        int Ticks = 0;
    };
    static TWatch Watch;
    Watch = {Title, std::move(Action), 0};
    SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR Timer, DWORD) {
        HWND Found = nullptr;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND Window, LPARAM Data) -> BOOL {
                if (WindowText(Window) != Watch.Title) {
                    return TRUE;
                }
                *reinterpret_cast<HWND*>(Data) = Window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&Found));
        if (!Found && ++Watch.Ticks < 500) {
            return;
        }
        KillTimer(nullptr, Timer);
        if (!Found) {
            ADD_FAILURE() << "no window " << Narrow(Watch.Title) << " showed";
            return;
        }
        const auto Act = std::move(Watch.Action);
        Act(Found);
        if (IsWindow(Found) && IsWindowEnabled(Found)) {
            PostMessageW(Found, WM_COMMAND, IDCANCEL, 0);
        }
    });
}

// Types Path as the file name of the system's file dialog Dialog and
// confirms it, as Enter in the name field does.
inline void ChooseInFileDialog(HWND Dialog, const std::string& Path) {
    constexpr int FileNameField = 0x480; // the name field of the common dialogs
    HWND Name = GetDlgItem(Dialog, FileNameField);
    ASSERT_NE(Name, nullptr) << "the file dialog has no name field";
    SetWindowTextW(Name, Wide(Path).c_str());
    SendMessageW(Dialog, WM_COMMAND, IDOK, 0);
}

// Checks that nothing of a window is clipped at its present scale: every
// control inside the client area, every label as wide as its caption and
// ending before the field it stands beside, every check box wide enough
// for its box and caption.
inline void ExpectNothingClipped(TWin32Binder& Binder, const std::vector<TControl*>& Controls) {
    HFONT Font = Binder.Font();
    RECT Client{};
    GetClientRect(Binder.Parent(), &Client);
    for (TControl* Control : Controls) {
        HWND Window = Binder.Find(Control->Name);
        if (!Window || dynamic_cast<TMenuItem*>(Control) || dynamic_cast<TPopupMenu*>(Control)) {
            continue;
        }
        const RECT Box = PlaceIn(Binder.Parent(), Window);
        EXPECT_LE(Box.right, Client.right) << Control->Name;
        EXPECT_LE(Box.bottom, Client.bottom) << Control->Name;
        if (auto* Label = dynamic_cast<TLabel*>(Control)) {
            EXPECT_GE(Box.right - Box.left, TextWidth(Font, Wide(Label->Caption), true))
                << Control->Name;
            if (Label->FocusControl && Label->FocusControl->Left > Label->Left) {
                const RECT Field = PlaceIn(Binder.Parent(), Binder.Find(Label->FocusControl->Name));
                EXPECT_LE(Box.right, Field.left) << Control->Name;
            }
        }
        if (auto* Check = dynamic_cast<TCheckBox*>(Control)) {
            EXPECT_GE(Box.right - Box.left, TextWidth(Font, Wide(Check->Caption), true) + 13)
                << Control->Name;
        }
    }
}

// The main window as the program builds it, with recorded message boxes
// and the "." and "," separators, hidden.
class TWin32Session : public TWindowDriver {
public:
    // The choices of the test program's own, away from the user's: each
    // session starts as on a machine where the program never ran, unless
    // Remembered keeps what the sessions before it stored.
    static std::wstring SettingsKey() {
        return L"Software\\Dazuvi\\ZovoradTest" + std::to_wstring(GetCurrentProcessId());
    }
    static void ForgetSettings() { RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKey().c_str()); }

    explicit TWin32Session(TWin32ZovoradOptions Options = {}, bool Remembered = false) {
        if (!Remembered) {
            ForgetSettings();
        }
        if (!Options.Settings) {
            Options.Settings = &Settings;
        }
        Options.Boxes = &Boxes;
        if (!Options.Locale) {
            Options.Locale = TLocaleSeparators{".", ","};
        }
        Program = std::make_unique<TWin32Zovorad>(Options);
        static_cast<TWindowDriver&>(*this) = TWindowDriver(&Program->Window().Binder());
    }

    TRecordingMessageBoxes Boxes;
    TWin32Settings Settings{SettingsKey()};
    std::unique_ptr<TWin32Zovorad> Program;

    TWin32MainWindow& Window() { return Program->Window(); }
    // Chooses a menu item by its command, as the open menu does.
    void ChooseCommand(const std::string& Item) {
        const UINT Command = Binder().CommandOf(Item);
        ASSERT_NE(Command, 0u) << "no menu item " << Item;
        SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(Command, 0), 0);
    }
    // Runs Script on the next dialog from inside its message loop; false
    // afterwards when no dialog came.
    void OnNextDialog(std::function<void(TWin32Dialog& Dialog, TWindowDriver& Driver)> Script) {
        DialogShown = false;
        Program->Host().OnDialogShown = [this, Script](TWin32Dialog& Dialog) {
            DialogShown = true;
            Program->Host().OnDialogShown = nullptr;
            TWindowDriver Driver(&Dialog.Binder());
            Script(Dialog, Driver);
        };
    }
    bool DialogShown = false;
};

} // namespace zovorad::test
