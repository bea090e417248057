/*
 * Puts the program together and runs it. RunZovorad sets up COM, the common controls and GDI+,
 * then creates a TWin32Zovorad, whose constructor passes the given substitutes or its own defaults
 * to the speed and size sources, the form and the window. The window is built last, so its handle
 * is given to the host and the worker afterwards. The message loop then runs until it is told to
 * quit, and everything is taken down in reverse.
 */
#include "platform/win32/Win32Zovorad.h"

#include "platform/win32/Win32DialogViews.h"

#include <commctrl.h>
#include <objbase.h>

namespace zovorad {

namespace {

// The user's profile folder, which "~" stands for in the directory dialog.
std::string UserProfileFolder() {
    wchar_t Folder[MAX_PATH + 1] = {};
    const DWORD Length = GetEnvironmentVariableW(L"USERPROFILE", Folder, MAX_PATH + 1);
    // The length is 0 when the variable is missing and the needed size when the buffer is too
    // small; both give an empty string.
    return Length > 0 && Length <= MAX_PATH ? Narrow(Folder) : std::string();
}

} // namespace

// Substitutes in Options are borrowed, so they must outlive this object. Many members hold
// references to earlier ones, so the declaration order in the class matters.
TWin32Zovorad::TWin32Zovorad(const TWin32ZovoradOptions& Options)
    : FBoxes(Options.Boxes ? *Options.Boxes : FOwnBoxes),
      FLocale(Options.Locale.value_or(SystemLocaleSeparators())), FHost(FBoxes),
      FWorker(FBoxes, Options.Workers), FHttp(Options.Http), FProbe(Options.ProbeTimeout),
      FSpeedSources({FHost, FBoxes, FLocale, Options.Cards ? *Options.Cards : FSystemCards,
                     FSteadyClock, FHttp, FProbe, FWorker}),
      FSizeRunner(Options.Runner ? *Options.Runner : FWorker),
      FMeasure(FSizeRunner, SystemDirectorySize,
               [this](std::int64_t Count) {
                   return FormatGroupedCount(static_cast<std::uint64_t>(Count), FLocale.Thousands);
               }),
      FSizeSources({FHost, FBoxes, FFileSystem, FMeasure, FVolumes, FFolderPicker,
                    Options.FilePicker ? *Options.FilePicker : FFilePicker, FHttp,
                    FSizeRunner, UserProfileFolder()}),
      FForm(TEstimatorServices{FBoxes, FTextMeasure, FLocale, FHost, &FSizeSources, &FSpeedSources,
                              Options.Settings ? Options.Settings : &FOwnSettings,
                              Options.Clock ? Options.Clock : &FOwnClock,
                              Options.Calendar ? Options.Calendar : &FOwnCalendar}),
      FWindow(FForm, FBoxes, Options.QuitOnClose) {
    // The estimated time and the byte count are measured in the window's
    // own fields; the results so far were measured without them.
    FTextMeasure.SetWindow(&FWindow);
    FForm.Calculate();
    PrepareVolumePictures(FHost);
    FHost.SetOwner(FWindow.Handle());
    FWorker.SetOwner(FWindow.Handle());
}

int RunZovorad(int ShowCommand, const std::function<void(HWND Window)>& OnShown) {
    const HRESULT Com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX Controls{};
    Controls.dwSize = sizeof(Controls);
    Controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_LISTVIEW_CLASSES;
    InitCommonControlsEx(&Controls);
    int ExitCode = 0;
    {
        // Declared before Program, so that GDI+ is shut down only after the windows that draw with
        // it are gone.
        TGdiPlus GdiPlus;
        TWin32ZovoradOptions Options;
        Options.QuitOnClose = true;
        TWin32Zovorad Program(Options);
        TWin32MainWindow& Window = Program.Window();
        Window.CenterOnScreen();
        ShowWindow(Window.Handle(), ShowCommand);
        UpdateWindow(Window.Handle());
        if (OnShown) {
            OnShown(Window.Handle());
        }
        MSG Message{};
        // GetMessageW returns 0 for WM_QUIT and -1 on an error; both end the loop.
        while (GetMessageW(&Message, nullptr, 0, 0) > 0) {
            // The window sees each message first; one that it reports as handled is not dispatched
            // again.
            if (!Window.PreTranslate(Message)) {
                TranslateMessage(&Message);
                DispatchMessageW(&Message);
            }
        }
        // WM_QUIT carries the exit code here, also when the worker took it during long work and
        // posted it anew.
        ExitCode = static_cast<int>(Message.wParam);
    }
    // Only a successful CoInitializeEx may be balanced, and only after the block above has
    // destroyed the program's objects.
    if (SUCCEEDED(Com)) {
        CoUninitialize();
    }
    return ExitCode;
}

} // namespace zovorad
