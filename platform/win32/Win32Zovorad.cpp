#include "platform/win32/Win32Zovorad.h"

#include "platform/win32/Win32MeasureWindow.h"

#include <commctrl.h>
#include <objbase.h>

namespace zovorad {

TWin32Zovorad::TWin32Zovorad(const TWin32ZovoradOptions& Options)
    : FBoxes(Options.Boxes ? *Options.Boxes : FOwnBoxes),
      FLocale(Options.Locale.value_or(SystemLocaleSeparators())), FHost(FBoxes),
      FWorker(FBoxes, Options.Workers), FHttp(Options.Http), FProbe(Options.ProbeTimeout),
      FSpeedSources({FHost, FBoxes, FLocale, Options.Cards ? *Options.Cards : FSystemCards,
                     FSteadyClock, FHttp, FProbe, FWorker}),
      FForm(TEstimatorServices{FBoxes, FTextMeasure, FLocale, FHost, nullptr, &FSpeedSources,
                              Options.Settings ? Options.Settings : &FOwnSettings,
                              Options.Clock ? Options.Clock : &FOwnClock,
                              Options.Calendar ? Options.Calendar : &FOwnCalendar}),
      FWindow(FForm, FBoxes, Options.QuitOnClose) {
    // The estimated time and the byte count are measured in the window's
    // own fields; the results so far were measured without them.
    FTextMeasure.SetWindow(&FWindow);
    FForm.Calculate();
    RegisterDialogViews(FHost);
    FHost.SetOwner(FWindow.Handle());
    RegisterMeasureWindow(FWorker, FBoxes);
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
        while (GetMessageW(&Message, nullptr, 0, 0) > 0) {
            if (!Window.PreTranslate(Message)) {
                TranslateMessage(&Message);
                DispatchMessageW(&Message);
            }
        }
        ExitCode = static_cast<int>(Message.wParam);
    }
    if (SUCCEEDED(Com)) {
        CoUninitialize();
    }
    return ExitCode;
}

} // namespace zovorad
