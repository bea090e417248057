// One run of the program: the services, the window model and its view, and
// the program entry that shows them.
#pragma once

#include "platform/qt/MainWindow.h"
#include "platform/qt/QtCalendar.h"
#include "platform/qt/QtMessageBoxes.h"
#include "platform/qt/QtModalHost.h"
#include "platform/qt/QtServices.h"
#include "platform/qt/QtSettings.h"
#include "window/MainFrm.h"

#include <functional>
#include <memory>

class QWidget;

namespace zovorad {

// Sets the application's name, its organisation's name and its icon on the
// running QApplication.
void ConfigureApplication();

// Services that a session takes from its creator instead of building its
// own; nullptr: the session's own.
struct TSessionServices {
    IMessageBoxes* Boxes = nullptr;
    ISettings* Settings = nullptr;
    IClock* Clock = nullptr;
    ILocalCalendar* Calendar = nullptr;
};

// Everything the main window needs, built in order: message boxes, the
// locale's separators, the text measure, the modal host, the sources, the
// remembered choices, the clock and calendar, then the window model (which
// runs FormCreate) and its view.
class TZovoradSession {
public:
    // Boxes: the message boxes to show through; nullptr for Qt's own.
    explicit TZovoradSession(IMessageBoxes* Boxes = nullptr);
    explicit TZovoradSession(const TSessionServices& Services);
    ~TZovoradSession();
    TZovoradSession(const TZovoradSession&) = delete;
    TZovoradSession& operator=(const TZovoradSession&) = delete;

    TMainForm& Form() { return *FForm; }
    TMainWindowView& Window() { return *FWindow; }
    TQtModalHost& Host() { return FHost; }
    const TLocaleSeparators& Locale() const { return FLocale; }

private:
    TQtMessageBoxes FOwnBoxes;
    IMessageBoxes& FBoxes;
    TLocaleSeparators FLocale;
    TQtTextMeasure FMeasure;
    TQtModalHost FHost;
    TQtSources FSources;
    TQtSettings FOwnSettings;
    TQtClock FOwnClock;
    TQtLocalCalendar FOwnCalendar;
    std::unique_ptr<TMainForm> FForm;
    std::unique_ptr<TMainWindowView> FWindow;
};

// The program entry: creates the application, shows the main window centred
// and runs the event loop until the window is closed; returns the exit code.
// The command line goes to QApplication only. OnExposed, when given, runs
// once the window is first on screen and painted (the start-up benchmark
// quits there).
int RunZovorad(int& argc, char** argv, const std::function<void(QWidget& Window)>& OnExposed = {});

} // namespace zovorad
