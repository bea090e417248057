#include "platform/qt/QtWorkers.h"

#include "core/Errors.h"
#include "forms/Controls.h"
#include "platform/qt/QtControls.h"
#include "platform/qt/QtViewKit.h"

#include <QApplication>
#include <QEventLoop>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace zovorad {

namespace {

// The window's reference width; it grows with the desktop's font like every
// window of the program.
constexpr int ReferenceWidth = 340;

} // namespace

// ---------------------------------------------------------------------------
// TQtProgressDialog

TQtProgressDialog::TQtProgressDialog(const TWorkView& View, QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("ProgressDialog"));
    setWindowTitle(ToQString(View.Title));
    // A fixed frame with a title and a close box (which cancels).
    SetFixedDialogBorder(*this);
    const TQtScale Scaled(*this);

    FMessage = new QLabel(ToQString(View.Message), this);
    FMessage->setObjectName(QStringLiteral("lblMessage"));

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(Scaled(8), Scaled(8), Scaled(8), Scaled(8));
    Layout->setSpacing(Scaled(6));
    Layout->addWidget(FMessage);

    if (!View.Rows.empty()) {
        auto* Rows = new QFormLayout;
        Rows->setHorizontalSpacing(Scaled(6));
        Rows->setVerticalSpacing(Scaled(2));
        Rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        for (const TWorkRow& Row : View.Rows) {
            auto* Value = new QLabel(this);
            Value->setObjectName(ToQString(Row.Name));
            // The rows keep the window's width: a long path is shortened to
            // it rather than widening the window at every folder.
            Value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            Value->setTextFormat(Qt::PlainText);
            Rows->addRow(ToQString(Row.Caption), Value);
            FRows << Value;
            FRowIsPath << Row.IsPath;
        }
        Layout->addLayout(Rows);
    }

    FBar = new QProgressBar(this);
    FBar->setObjectName(QStringLiteral("pbBusy"));
    FBar->setRange(0, 0); // a busy indicator until the work says how far it is
    FBar->setTextVisible(false);
    Layout->addWidget(FBar);

    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    const auto AddButton = [&](const QString& Name, const QString& Caption) {
        auto* Button = new QPushButton(Caption, this);
        Button->setObjectName(Name);
        // Enter typed just before the window appeared must not end the work.
        Button->setAutoDefault(false);
        Button->setMinimumWidth(Scaled(75));
        Buttons->addWidget(Button);
        return Button;
    };
    if (View.CanStop) {
        FStopButton = AddButton(QStringLiteral("btnStop"), QStringLiteral("&Stop"));
        connect(FStopButton, &QPushButton::clicked, this, [this] { Stop(); });
    }
    FCancelButton = AddButton(QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
    connect(FCancelButton, &QPushButton::clicked, this, [this] { Cancel(); });
    Layout->addLayout(Buttons);

    // The bar sets the width: wide enough for the texts of the rows, which
    // then change without resizing the window.
    FBar->setMinimumWidth(Scaled(ReferenceWidth - 16));
    Layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TQtProgressDialog::SetProgress(const TWorkProgress& Progress) {
    for (int I = 0; I < FRows.size() && I < static_cast<int>(Progress.Values.size()); ++I) {
        QLabel* Row = FRows[I];
        const QString Value = ToQString(Progress.Values[I]);
        if (FRowIsPath[I]) {
            const int Width = std::max(Row->contentsRect().width(), 1);
            Row->setText(Row->fontMetrics().elidedText(Value, Qt::ElideMiddle, Width));
            Row->setToolTip(Value);
        } else {
            Row->setText(Value);
        }
    }
    if (Progress.Percent >= 0) {
        FBar->setRange(0, 100);
        FBar->setValue(std::min(Progress.Percent, 100));
    }
}

void TQtProgressDialog::Cancel() {
    if (!FCancelButton->isEnabled()) {
        return;
    }
    // The work ends at its next check of the flag; the window stays until
    // it has.
    FMessage->setText(QStringLiteral("Cancelling..."));
    FCancelButton->setEnabled(false);
    if (FStopButton) {
        FStopButton->setEnabled(false);
    }
    if (OnCancel) {
        OnCancel();
    }
}

void TQtProgressDialog::Stop() {
    if (!FStopButton->isEnabled()) {
        return;
    }
    FMessage->setText(QStringLiteral("Stopping..."));
    FStopButton->setEnabled(false);
    if (OnStop) {
        OnStop();
    }
}

void TQtProgressDialog::reject() {
    Cancel(); // Esc and the close box; the window closes when the work ends
}

// ---------------------------------------------------------------------------
// TQtWorker

namespace {

class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// Waits in a nested event loop until the future has finished or, given a
// delay, until the delay has passed. False when neither ended the wait:
// the program is quitting, and no loop will run any more.
bool WaitFor(QFutureWatcher<void>& Watcher, std::optional<std::chrono::milliseconds> Delay,
             QEventLoop::ProcessEventsFlags Flags = QEventLoop::AllEvents) {
    if (Watcher.isFinished()) {
        return true;
    }
    QEventLoop Loop;
    bool TimedOut = false;
    QTimer Timer;
    Timer.setSingleShot(true);
    QObject::connect(&Timer, &QTimer::timeout, &Loop, [&] {
        TimedOut = true;
        Loop.quit();
    });
    QObject::connect(&Watcher, &QFutureWatcher<void>::finished, &Loop, &QEventLoop::quit);
    if (Delay) {
        Timer.start(*Delay);
    }
    // The watcher reports a future that ended before the connection too,
    // but only by an event: check it here as well.
    if (!Watcher.isFinished()) {
        Loop.exec(Flags);
    }
    return Watcher.isFinished() || TimedOut;
}

} // namespace

void TQtWorker::Run(const TWorkView& View, const std::function<void(TWorkContext& Context)>& Work) {
    TWorkContext Context;
    std::exception_ptr Error;
    QFutureWatcher<void> Watcher;
    Watcher.setFuture(QtConcurrent::run([&Context, &Work, &Error] {
        try {
            Work(Context);
        } catch (...) {
            Error = std::current_exception();
        }
    }));
    // However this function is left, the work is stopped and waited for:
    // it refers to what lives on this stack.
    struct TJoin {
        TWorkContext& Context;
        QFutureWatcher<void>& Watcher;
        ~TJoin() {
            if (!Watcher.isFinished()) {
                Context.Cancel();
                Watcher.waitForFinished();
            }
        }
    } Join{Context, Watcher};

    // A quick operation ends here: a busy cursor, no window, and the user's
    // input waits until the work is done (it may not start it again).
    bool Closing = false;
    if (!Watcher.isFinished()) {
        const TBusyCursor Cursor;
        Closing = !WaitFor(Watcher, FOptions.ShowDelay, QEventLoop::ExcludeUserInputEvents);
    }

    // A longer one shows the progress window (or the work's own), which
    // keeps every other window from input, until the work has ended.
    std::unique_ptr<QDialog> Window;
    if (!Watcher.isFinished() && !Closing) {
        for (const TWorkWindowMaker& Maker : FWindows) {
            Window = Maker(
                View, FrontWindow(), [&Context] { Context.Stop(); },
                [&Context] { Context.Cancel(); });
            if (Window) {
                break;
            }
        }
    }
    if (Window) {
        Window->setWindowModality(Qt::ApplicationModal);
        Window->show();
        WaitFor(Watcher, std::nullopt);
        Window->hide();
    } else if (!Watcher.isFinished() && !Closing) {
        QWidget* Parent = FrontWindow();
        TWorkView Shown = View;
        if (Shown.Title.empty()) {
            Shown.Title = Parent ? FromQString(Parent->windowTitle()) : ApplicationTitle;
        }
        TQtProgressDialog Dialog(Shown, Parent);
        Dialog.setWindowModality(Qt::ApplicationModal);
        Dialog.OnCancel = [&Context] { Context.Cancel(); };
        Dialog.OnStop = [&Context] { Context.Stop(); };
        const auto Refresh = [&Dialog, &Context] {
            if (const std::optional<TWorkProgress> Progress = Context.TakeProgress()) {
                Dialog.SetProgress(*Progress);
            }
        };
        QTimer Refresher;
        QObject::connect(&Refresher, &QTimer::timeout, &Dialog, Refresh);
        Refresher.start(FOptions.RefreshInterval);
        Dialog.show();
        Refresh(); // once the rows have their widths
        WaitFor(Watcher, std::nullopt);
        Dialog.hide();
    }

    if (!Watcher.isFinished()) {
        Context.Cancel(); // the program is closing: stop the work
    }
    Watcher.waitForFinished();
    if (Error) {
        std::rethrow_exception(Error);
    }
    if (Context.Cancelled()) {
        throw EAbort(); // the user asked to stop: no result is taken
    }
}

} // namespace zovorad
