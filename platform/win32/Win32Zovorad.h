// The Windows program's composition root: every service, the window model
// and its native window, built in one place and in one order. The program
// and its GUI tests start from here.
#pragma once

#include "platform/SystemServices.h"
#include "platform/win32/Win32MainWindow.h"
#include "platform/win32/Win32ModalHost.h"
#include "platform/win32/Win32Pictures.h"
#include "platform/win32/Win32Services.h"
#include "platform/win32/Win32Settings.h"
#include "platform/win32/Win32SizeSources.h"
#include "platform/win32/Win32Worker.h"
#include "forms/WorkRunner.h"
#include "core/RoundTripProbe.h"
#include "sizesources/SizeSources.h"
#include "sizesources/WorkDirectoryMeasure.h"
#include "speedsources/MeasureDlg.h"
#include "speedsources/RoundTripDlg.h"
#include "speedsources/SpeedSources.h"
#include "speedsources/Throughput.h"
#include "window/EstimatorForm.h"

#include <chrono>
#include <functional>
#include <optional>

namespace zovorad {

// What a run may be given instead of the program's defaults; the GUI tests
// use it to work against substitutes.
struct TWin32ZovoradOptions {
    IMessageBoxes* Boxes = nullptr;          // nullptr: the system's message boxes
    std::optional<TLocaleSeparators> Locale; // empty: the user's
    ISettings* Settings = nullptr;           // nullptr: the user's registry key
    IClock* Clock = nullptr;                 // nullptr: the system clock
    ILocalCalendar* Calendar = nullptr;      // nullptr: the user's time zone and locale
    bool QuitOnClose = false;                // closing the window ends the message loop
    INetworkCardSource* Cards = nullptr;     // nullptr: the system's network cards
    TWin32WorkerOptions Workers;
    THttpClientOptions Http;
    // How long the round-trip probe waits for one handshake.
    std::chrono::milliseconds ProbeTimeout = TSystemRoundTripProbe::DefaultTimeout;
    IWorkRunner* Runner = nullptr;           // nullptr: the program's own, for the size commands
    IFilePicker* FilePicker = nullptr;       // nullptr: the system's file-open dialog
};

// Everything one run is made of. The members are built in the order they
// are declared and destroyed the other way round: the window first, then
// its model, then the services.
class TWin32Zovorad {
public:
    explicit TWin32Zovorad(const TWin32ZovoradOptions& Options = {});
    TWin32Zovorad(const TWin32Zovorad&) = delete;
    TWin32Zovorad& operator=(const TWin32Zovorad&) = delete;

    TEstimatorForm& Form() { return FForm; }
    TWin32MainWindow& Window() { return FWindow; }
    TWin32ModalHost& Host() { return FHost; }
    TWin32Worker& Worker() { return FWorker; }

private:
    TWin32MessageBoxes FOwnBoxes;
    IMessageBoxes& FBoxes;
    TLocaleSeparators FLocale;
    TWin32ModalHost FHost;
    // The work beside the windows: measured downloads and round trips.
    TWin32Worker FWorker;

    // The speed commands: presets, network cards with their live rates,
    // measured downloads, measured round trips and the protocol overhead.
    TSystemNetworkCardSource FSystemCards;
    TSteadyClock FSteadyClock;
    TSystemHttpClientFactory FHttp;
    TSystemRoundTripProbe FProbe;
    TSpeedSources FSpeedSources;

    // The size commands: files, directory trees, volumes, remote files;
    // their work runs on the worker unless the options name another runner.
    IWorkRunner& FSizeRunner;
    TSystemFileSystem FFileSystem;
    TSystemVolumeServices FVolumes;
    TWorkDirectoryMeasure FMeasure;
    TWin32FolderPicker FFolderPicker;
    TWin32FilePicker FFilePicker;
    TSizeSources FSizeSources;

    TWin32Settings FOwnSettings;
    TWin32Clock FOwnClock;
    TWin32LocalCalendar FOwnCalendar;

    TWin32TextMeasure FTextMeasure;
    TEstimatorForm FForm;
    TWin32MainWindow FWindow;
};

// The program entry: sets up COM, the common controls and GDI+, shows the
// main window centred with ShowCommand and runs the message loop until the
// window is closed; returns the exit code. OnShown, when given, runs once
// the window is first on screen and painted.
int RunZovorad(int ShowCommand, const std::function<void(HWND Window)>& OnShown = {});

} // namespace zovorad
