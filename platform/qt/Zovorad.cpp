#include "platform/qt/Zovorad.h"

#include "platform/qt/QtPictures.h"
#include "platform/qt/SpeedDialogViews.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zovorad {

void ConfigureApplication() {
    // The name only: a display name would be appended to every window title.
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    QApplication::setOrganizationName(QString::fromUtf8(OrganisationName));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.dazuvi.Zovorad"));
    QApplication::setWindowIcon(ApplicationIcon());
}

TZovorad::TZovorad(const TZovoradOptions& Options)
    : FBoxes(Options.Boxes ? *Options.Boxes : FOwnBoxes),
      FLocale(Options.Locale.value_or(SystemLocaleSeparators())), FHost(FBoxes),
      FWorker(Options.Workers),
      FMeasure(FWorker,
               Options.Walk ? Options.Walk : TQtDirectoryMeasure::TWalk(SystemDirectorySize)),
      FHttp(Options.Http),
      FSizeSources({FHost, FBoxes, FFileSystem, FMeasure, FVolumes, FFolderPicker, FFilePicker,
                    FHttp, FWorker, QDir::homePath().toStdString()}),
      FProbe(Options.ProbeTimeout),
      FSpeedSources({FHost, FBoxes, FLocale, Options.Cards ? *Options.Cards : FSystemCards,
                     FSteadyClock, FHttp, FProbe, FWorker}),
      FForm(TEstimatorServices{FBoxes, FTextMeasure, FLocale, FHost, &FSizeSources, &FSpeedSources,
                               Options.Settings ? Options.Settings : &FOwnSettings,
                               Options.Clock ? Options.Clock : &FOwnClock,
                               Options.Calendar ? Options.Calendar : &FOwnCalendar}),
      FWindow(FForm, FBoxes) {
    RegisterSpeedDialogViews(FHost);
    // The estimated time and the byte count are measured in the window's
    // own fields, and the window is the parent of every dialog.
    FTextMeasure.SetWindow(&FWindow);
    FHost.SetParent(&FWindow);
}

namespace {

// Calls back once, as soon as the watched window has been exposed and the
// expose has been painted.
class TExposeWatch : public QObject {
public:
    TExposeWatch(QWindow* Window, std::function<void()> OnExposed)
        : QObject(Window), FOnExposed(std::move(OnExposed)) {
        Window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Expose && static_cast<QWindow*>(Watched)->isExposed() &&
            FOnExposed) {
            // The filter runs before the window paints the expose: call
            // back from the event loop, once the paint is done.
            auto Callback = std::move(FOnExposed);
            FOnExposed = nullptr;
            QTimer::singleShot(0, Watched, Callback);
        }
        return false;
    }

private:
    std::function<void()> FOnExposed;
};

} // namespace

std::string GraphicalSessionMissing(const std::function<std::string(const char*)>& Environment,
                                    int argc, char** argv) {
    for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!Environment(Name).empty()) {
            return {};
        }
    }
    for (int I = 1; I < argc; ++I) {
        if (std::strcmp(argv[I], "-platform") == 0 || std::strcmp(argv[I], "--platform") == 0) {
            return {};
        }
    }
    return NoGraphicalSessionText("neither DISPLAY nor WAYLAND_DISPLAY is set");
}

std::string NoGraphicalSessionText(const std::string& Reason) {
    return "Zovorad needs a graphical session, and there is none: " + Reason +
           ". Start it from a desktop session.\n";
}

namespace {

QtMessageHandler QtHandler = nullptr;

// Qt ends the program with an abort when it cannot open the display: say
// what happened instead, and end with status 1 like any failed start.
void StartUpMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    if (Type == QtFatalMsg) {
        std::fputs(NoGraphicalSessionText("the display could not be opened").c_str(), stderr);
        std::_Exit(1);
    }
    if (QtHandler) {
        QtHandler(Type, Context, Message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(Message));
    }
}

} // namespace

int RunZovorad(int& argc, char** argv, const std::function<void(QWidget& Window)>& OnExposed) {
    const std::string Missing = GraphicalSessionMissing(
        [](const char* Name) { return qEnvironmentVariable(Name).toStdString(); }, argc, argv);
    if (!Missing.empty()) {
        std::fputs(Missing.c_str(), stderr);
        return 1;
    }
    // The HTTP library is set up once, before any thread of the program runs.
    HttpGlobalInit();
    QtHandler = qInstallMessageHandler(StartUpMessages);
    QApplication Application(argc, argv);
    qInstallMessageHandler(QtHandler);
    ConfigureApplication();
    TZovorad Program;
    TMainWindowView& Window = Program.Window();
    Window.CenterOnScreen();
    if (OnExposed) {
        Window.winId(); // creates the native window to watch
        new TExposeWatch(Window.windowHandle(), [&Window, OnExposed] { OnExposed(Window); });
    }
    Window.show();
    return Application.exec();
}

} // namespace zovorad
