#include "platform/qt/Zovorad.h"

#include "platform/linux/CurlHttpClient.h"
#include "platform/qt/QtPictures.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

namespace zovorad {

void ConfigureApplication() {
    // The name only: a display name would be appended to every window title.
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.dazuvi.Zovorad"));
    QApplication::setWindowIcon(ApplicationIcon());
}

TZovoradSession::TZovoradSession(IMessageBoxes* Boxes)
    : FBoxes(Boxes ? *Boxes : FOwnBoxes), FLocale(SystemLocaleSeparators()), FHost(FBoxes),
      FSources(TQtServiceContext{FBoxes, FHost, FLocale}) {
    FForm = std::make_unique<TMainForm>(TMainFormServices{
        FBoxes, FMeasure, FLocale, FHost, FSources.SizeSources(), FSources.SpeedSources()});
    FWindow = std::make_unique<TMainWindowView>(*FForm, FBoxes);
    FMeasure.SetField(FWindow->EstimatedTimeField());
    FHost.SetParent(FWindow.get());
}

TZovoradSession::~TZovoradSession() {
    // The view goes before the model that its widgets are bound to.
    FWindow.reset();
    FForm.reset();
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
    TZovoradSession Session;
    TMainWindowView& Window = Session.Window();
    Window.CenterOnScreen();
    if (OnExposed) {
        Window.winId(); // creates the native window to watch
        new TExposeWatch(Window.windowHandle(), [&Window, OnExposed] { OnExposed(Window); });
    }
    Window.show();
    return Application.exec();
}

} // namespace zovorad
