#include "platform/qt/QtWorkers.h"

#include "core/DigitalUtils.h"
#include "platform/qt/QtControls.h"
#include "platform/qt/QtViewKit.h"

#include <QApplication>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <mutex>
#include <thread>

namespace zovorad {

namespace {

// The dialog's reference width; it grows with the desktop's font like every
// window of the program.
constexpr int ReferenceWidth = 340;

QString ByteCountText(std::int64_t Bytes) {
    QString Text = QLocale().toString(static_cast<qlonglong>(Bytes)) + QStringLiteral(" bytes");
    if (Bytes >= 1024) {
        Text += QStringLiteral(" (") +
                ToQString(FormatByteSize(static_cast<std::uint64_t>(Bytes), -1)) +
                QStringLiteral(")");
    }
    return Text;
}

} // namespace

// ---------------------------------------------------------------------------
// TQtProgressDialog

TQtProgressDialog::TQtProgressDialog(const QString& Title, const QString& Message, bool Detailed,
                                     QWidget* Parent)
    : QDialog(Parent) {
    setObjectName(QStringLiteral("ProgressDialog"));
    setWindowTitle(Title);
    // A fixed frame with a title and a close box (which cancels).
    SetFixedDialogBorder(*this);
    const TQtScale Scaled(*this);

    FMessage = new QLabel(Message, this);
    FMessage->setObjectName(QStringLiteral("lblMessage"));

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(Scaled(8), Scaled(8), Scaled(8), Scaled(8));
    Layout->setSpacing(Scaled(6));
    Layout->addWidget(FMessage);

    if (Detailed) {
        auto* Rows = new QFormLayout;
        Rows->setHorizontalSpacing(Scaled(6));
        Rows->setVerticalSpacing(Scaled(2));
        Rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        const auto AddRow = [&](const char* Name, const QString& Caption) {
            auto* Value = new QLabel(this);
            Value->setObjectName(QString::fromLatin1(Name));
            // The rows keep the dialog's width: a long path is shortened to
            // it rather than widening the dialog at every folder.
            Value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            Value->setTextFormat(Qt::PlainText);
            Rows->addRow(Caption, Value);
            return Value;
        };
        FFolder = AddRow("lblFolder", QStringLiteral("Folder:"));
        FFiles = AddRow("lblFiles", QStringLiteral("Files:"));
        FBytes = AddRow("lblBytes", QStringLiteral("Size:"));
        Layout->addLayout(Rows);
    }

    FBusy = new QProgressBar(this);
    FBusy->setObjectName(QStringLiteral("pbBusy"));
    FBusy->setRange(0, 0); // a busy indicator: the amount of work is not known
    FBusy->setTextVisible(false);
    Layout->addWidget(FBusy);

    FCancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    FCancelButton->setObjectName(QStringLiteral("btnCancel"));
    // Enter typed just before the dialog appeared must not cancel the work.
    FCancelButton->setAutoDefault(false);
    FCancelButton->setMinimumWidth(Scaled(75));
    connect(FCancelButton, &QPushButton::clicked, this, [this] { Cancel(); });
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(FCancelButton);
    Layout->addLayout(Buttons);

    // The bar sets the width: wide enough for the texts of the rows, which
    // then change without resizing the dialog.
    FBusy->setMinimumWidth(Scaled(ReferenceWidth - 16));
    Layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TQtProgressDialog::SetProgress(const TWalkProgress& Progress) {
    if (!FFolder) {
        return;
    }
    const QString Folder = ToQString(Progress.Folder);
    const int Width = std::max(FFolder->contentsRect().width(), 1);
    FFolder->setText(FFolder->fontMetrics().elidedText(Folder, Qt::ElideMiddle, Width));
    FFolder->setToolTip(Folder);
    FFiles->setText(QLocale().toString(static_cast<qlonglong>(Progress.Files)));
    FBytes->setText(ByteCountText(Progress.Bytes));
}

void TQtProgressDialog::Cancel() {
    if (FCancelled) {
        return;
    }
    FCancelled = true;
    // The work ends at its next check of the flag; the dialog stays until it
    // has.
    FMessage->setText(QStringLiteral("Cancelling..."));
    FCancelButton->setEnabled(false);
    if (OnCancel) {
        OnCancel();
    }
}

void TQtProgressDialog::reject() {
    Cancel(); // Esc and the close box; the dialog closes when the work ends
}

// ---------------------------------------------------------------------------
// RunOnWorker

namespace {

// What the worker and the user-interface thread share.
struct TRunState {
    std::atomic<bool> Cancel{false};
    std::atomic<bool> Done{false};
    std::exception_ptr Error;   // written by the worker before Done
    QEventLoop* Loop = nullptr; // the loop waiting now; user-interface thread only
};

class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace

void RunOnWorker(const TQtWorkerOptions& Options, const QString& Title, const QString& Message,
                 bool Detailed, const std::function<TWalkProgress()>& Poll,
                 const std::function<void(const std::atomic<bool>& Cancel)>& Work) {
    TRunState State;
    // Receives the worker's "done" on this thread. It outlives the worker:
    // it is destroyed after the join below, which also drops a wake-up that
    // is still queued.
    QObject Receiver;
    const auto Wake = [&State] {
        if (State.Loop) {
            State.Loop->quit();
        }
    };

    std::thread Worker([&State, &Receiver, &Work, Wake] {
        try {
            Work(State.Cancel);
        } catch (...) {
            State.Error = std::current_exception();
        }
        State.Done.store(true);
        QMetaObject::invokeMethod(&Receiver, Wake, Qt::QueuedConnection);
    });
    // However this function is left, the worker is stopped and waited for.
    struct TJoin {
        TRunState& State;
        std::thread& Worker;
        ~TJoin() {
            if (Worker.joinable()) {
                if (!State.Done.load()) {
                    State.Cancel.store(true);
                }
                Worker.join();
            }
        }
    } Join{State, Worker};

    // A quick operation ends here: a busy cursor, no window, and the user's
    // input waits until the work is done (it may not start it again).
    bool Closing = false;
    if (!State.Done.load()) {
        const TBusyCursor Cursor;
        QEventLoop Loop;
        bool TimedOut = false;
        QTimer Delay;
        Delay.setSingleShot(true);
        QObject::connect(&Delay, &QTimer::timeout, &Loop, [&] {
            TimedOut = true;
            Loop.quit();
        });
        State.Loop = &Loop;
        Delay.start(Options.ShowDelay);
        if (!State.Done.load()) {
            Loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        State.Loop = nullptr;
        // Neither the work nor the delay ended the wait: the program is
        // quitting, and no loop will run any more.
        Closing = !State.Done.load() && !TimedOut;
    }

    // A longer one shows the progress dialog, which keeps every other
    // window from input, until the work has ended.
    if (!State.Done.load() && !Closing) {
        QWidget* Parent = FrontWindow();
        const QString DialogTitle =
            !Title.isEmpty()
                ? Title
                : (Parent ? Parent->windowTitle() : QString::fromUtf8(ApplicationTitle));
        TQtProgressDialog Dialog(DialogTitle, Message, Detailed, Parent);
        Dialog.setWindowModality(Qt::ApplicationModal);
        Dialog.OnCancel = [&State] { State.Cancel.store(true); };
        QTimer Refresh;
        if (Poll) {
            QObject::connect(&Refresh, &QTimer::timeout, &Dialog,
                             [&Dialog, &Poll] { Dialog.SetProgress(Poll()); });
            Refresh.start(Options.RefreshInterval);
        }
        Dialog.show();
        if (Poll) {
            Dialog.SetProgress(Poll()); // once the rows have their widths
        }
        QEventLoop Loop;
        State.Loop = &Loop;
        if (!State.Done.load()) {
            Loop.exec();
        }
        State.Loop = nullptr;
        Dialog.hide();
    }

    if (!State.Done.load()) {
        State.Cancel.store(true); // the program is closing: stop the work
    }
    Worker.join();
    if (State.Error) {
        std::rethrow_exception(State.Error);
    }
    if (State.Cancel.load()) {
        throw EAbort(); // the user asked to stop: no result is taken
    }
}

// ---------------------------------------------------------------------------
// TQtBusyRunner

void TQtBusyRunner::Run(const std::string& Message,
                        const std::function<void(const std::atomic<bool>& Cancel)>& Work) {
    RunOnWorker(FOptions, QString(), ToQString(Message), false, {}, Work);
}

// ---------------------------------------------------------------------------
// TQtDirectoryMeasure

TQtDirectoryMeasure::TQtDirectoryMeasure(TQtWorkerOptions Options, TWalk Walk)
    : FOptions(Options), FWalk(std::move(Walk)) {
    if (!FWalk) {
        FWalk = [](const std::string& Directory, const std::string& Mask,
                   const TWalkOptions& WalkOptions) {
            return LinuxDirectorySize(Directory, Mask, WalkOptions);
        };
    }
}

std::int64_t TQtDirectoryMeasure::DirectorySize(const std::string& Directory,
                                                const std::string& Mask) {
    std::mutex Lock;
    TWalkProgress Latest;
    Latest.Folder = Directory;
    std::int64_t Result = 0;
    RunOnWorker(
        FOptions, QString(), QStringLiteral("Measuring the directory..."), true,
        [&] {
            const std::lock_guard<std::mutex> Guard(Lock);
            return Latest;
        },
        [&](const std::atomic<bool>& Cancel) {
            TWalkOptions WalkOptions;
            WalkOptions.Cancel = &Cancel;
            WalkOptions.OnProgress = [&](const TWalkProgress& Progress) {
                const std::lock_guard<std::mutex> Guard(Lock);
                Latest = Progress;
            };
            Result = FWalk(Directory, Mask, WalkOptions);
        });
    return Result;
}

} // namespace zovorad
