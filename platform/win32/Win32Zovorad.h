// The Windows program's composition root: every service, the window model
// and its native window, built in one place and in one order. The program
// and its GUI tests start from here.
#pragma once

#include "platform/win32/Win32MainWindow.h"
#include "platform/win32/Win32Pictures.h"
#include "platform/win32/Win32Services.h"
#include "window/MainFrm.h"

#include <functional>
#include <optional>

namespace zovorad {

// What a run may be given instead of the program's defaults; the GUI tests
// use it to work against substitutes.
struct TWin32ZovoradOptions {
    IMessageBoxes* Boxes = nullptr;          // nullptr: the system's message boxes
    std::optional<TLocaleSeparators> Locale; // empty: the user's
    ISettings* Settings = nullptr;           // nullptr: none remembered
    IClock* Clock = nullptr;                 // nullptr: the system clock
    ILocalCalendar* Calendar = nullptr;      // nullptr: the user's time zone and locale
    bool QuitOnClose = false;                // closing the window ends the message loop
};

// Everything one run is made of. The members are built in the order they
// are declared and destroyed the other way round: the window first, then
// its model, then the services.
class TWin32Zovorad {
public:
    explicit TWin32Zovorad(const TWin32ZovoradOptions& Options = {});
    TWin32Zovorad(const TWin32Zovorad&) = delete;
    TWin32Zovorad& operator=(const TWin32Zovorad&) = delete;

    TMainForm& Form() { return FForm; }
    TWin32MainWindow& Window() { return FWindow; }

private:
    // No dialog has a window of its own yet: the commands that open one
    // are not offered (the form has no size and speed sources).
    class TNoDialogs : public IModalHost {
    public:
        TModalResult ShowModal(TForm&) override { return TModalResult::Cancel; }
    };

    TWin32MessageBoxes FOwnBoxes;
    IMessageBoxes& FBoxes;
    TLocaleSeparators FLocale;
    TNoDialogs FHost;
    TWin32Clock FOwnClock;
    TWin32LocalCalendar FOwnCalendar;

    TWin32TextMeasure FTextMeasure;
    TMainForm FForm;
    TWin32MainWindow FWindow;
};

// The program entry: sets up COM, the common controls and GDI+, shows the
// main window centred with ShowCommand and runs the message loop until the
// window is closed; returns the exit code. OnShown, when given, runs once
// the window is first on screen and painted.
int RunZovorad(int ShowCommand, const std::function<void(HWND Window)>& OnShown = {});

} // namespace zovorad
