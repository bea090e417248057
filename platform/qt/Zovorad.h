// The program's composition root: every service, the sources of the
// dialogs, the window model and its view, built in one place and in one
// order. The program, its GUI tests and the start-up benchmark all start
// from here; it is the one place of the front end that names the system's
// services.
#pragma once

#include "platform/SystemServices.h"
#include "platform/qt/MainWindow.h"
#include "platform/qt/QtCalendar.h"
#include "platform/qt/QtMessageBoxes.h"
#include "platform/qt/QtModalHost.h"
#include "platform/qt/QtSettings.h"
#include "platform/qt/QtSizeSources.h"
#include "platform/qt/QtWorkers.h"
#include "speedsources/SpeedSources.h"
#include "speedsources/Throughput.h"
#include "window/EstimatorForm.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace zovorad {

// What a run may be given instead of the program's defaults; the GUI tests
// use it to work against substitutes and loopback servers.
struct TZovoradOptions {
    IMessageBoxes* Boxes = nullptr;          // nullptr: Qt's message boxes
    std::optional<TLocaleSeparators> Locale; // empty: the system's
    THttpClientOptions Http;
    TQtWorkerOptions Workers;
    TQtDirectoryMeasure::TWalk Walk;     // empty: SystemDirectorySize
    INetworkCardSource* Cards = nullptr; // nullptr: the system's network cards
    ISettings* Settings = nullptr;       // nullptr: the user's configuration file
    IClock* Clock = nullptr;             // nullptr: the system clock
    ILocalCalendar* Calendar = nullptr;  // nullptr: the user's locale and time zone
    // How long the round-trip probe waits for one handshake.
    std::chrono::milliseconds ProbeTimeout = TSystemRoundTripProbe::DefaultTimeout;
};

// Everything one run of the program is made of. The members are built in
// the order they are declared, each from the ones before it, and destroyed
// the other way round: the window's view goes first, then its model, then
// the services.
class TZovorad {
public:
    explicit TZovorad(const TZovoradOptions& Options = {});
    TZovorad(const TZovorad&) = delete;
    TZovorad& operator=(const TZovorad&) = delete;

    TEstimatorForm& Form() { return FForm; }
    TMainWindowView& Window() { return FWindow; }
    TQtModalHost& Host() { return FHost; }

private:
    // The outside world of every window.
    TQtMessageBoxes FOwnBoxes;
    IMessageBoxes& FBoxes;
    TLocaleSeparators FLocale;
    TQtModalHost FHost;
    TQtWorker FWorker;

    // The size commands: files, directory trees, volumes, remote files.
    TSystemFileSystem FFileSystem;
    TSystemVolumeServices FVolumes;
    TQtDirectoryMeasure FMeasure;
    TQtFolderPicker FFolderPicker;
    TQtFilePicker FFilePicker;
    TSystemHttpClientFactory FHttp;
    TSizeSources FSizeSources;

    // The speed commands: presets, network cards with their live rates,
    // transfer time, measured downloads (with the size commands' client),
    // measured round trips and the protocol overhead.
    TSystemNetworkCardSource FSystemCards;
    TSteadyClock FSteadyClock;
    TSystemRoundTripProbe FProbe;
    TSpeedSources FSpeedSources;

    // The remembered choices and the arrival time of the estimate.
    TQtSettings FOwnSettings;
    TQtClock FOwnClock;
    TQtLocalCalendar FOwnCalendar;

    // The main window: its model, then the view bound to it.
    TQtTextMeasure FTextMeasure;
    TEstimatorForm FForm;
    TMainWindowView FWindow;
};

// Sets the application's name, its organisation's name and its icon on the
// running QApplication.
void ConfigureApplication();

// The message for a start without a graphical session, ending in a line
// break; Reason says what is missing.
std::string NoGraphicalSessionText(const std::string& Reason);
// That message when nothing names a display or a Qt platform (the
// variables DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM, read by Environment,
// or "-platform" on the command line); empty when there may be one.
std::string GraphicalSessionMissing(const std::function<std::string(const char*)>& Environment,
                                    int argc, char** argv);

// The program entry: without a graphical session it says so and returns 1;
// otherwise it creates the application, shows the main window centred
// and runs the event loop until the window is closed; returns the exit code.
// The command line goes to QApplication only. OnExposed, when given, runs
// once the window is first on screen and painted (the start-up benchmark
// quits there).
int RunZovorad(int& argc, char** argv, const std::function<void(QWidget& Window)>& OnExposed = {});

} // namespace zovorad
