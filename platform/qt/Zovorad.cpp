#include "platform/qt/Zovorad.h"

#include "platform/qt/QtPictures.h"
#include "platform/qt/SizeDialogViews.h"
#include "platform/qt/SpeedDialogViews.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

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
      FWorker(Options.Workers), FMeasure(FWorker, Options.Walk), FHttp(Options.Http),
      FBusy(FWorker),
      FSizeSources(FHost, FBoxes, TDirectoryServices{FFileSystem, FMeasure, FVolumes, FPicker},
                   FHttp, FBusy),
      FMeasureRunner(FWorker), FProbe(Options.ProbeTimeout), FProbeRunner(FWorker),
      FSpeedSources({FHost, FBoxes, FLocale, Options.Adapters ? *Options.Adapters : FSystemAdapters,
                     FSteadyClock, FHttp, FMeasureRunner, FProbe, FProbeRunner}),
      FForm(TMainFormServices{FBoxes, FTextMeasure, FLocale, FHost, &FSizeSources, &FSpeedSources,
                              Options.Settings ? Options.Settings : &FOwnSettings,
                              Options.Clock ? Options.Clock : &FOwnClock,
                              Options.Calendar ? Options.Calendar : &FOwnCalendar}),
      FWindow(FForm, FBoxes) {
    RegisterSizeDialogViews(FHost);
    RegisterSpeedDialogViews(FHost);
    // The estimated time is measured in the window's own field, and the
    // window is the parent of every dialog.
    FTextMeasure.SetField(FWindow.EstimatedTimeField());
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

int RunZovorad(int& argc, char** argv, const std::function<void(QWidget& Window)>& OnExposed) {
    // The HTTP library is set up once, before any thread of the program runs.
    HttpGlobalInit();
    QApplication Application(argc, argv);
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
