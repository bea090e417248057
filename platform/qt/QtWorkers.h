// Long operations that keep the window responsive: the work runs on a worker
// thread while the user-interface thread goes on taking events. When the
// work takes more than a moment, a modal progress dialog with a Cancel
// button shows what is going on; Cancel sets the work's cancel flag, and the
// work then ends promptly with EAbort.
//
// What the work throws reaches the caller on the user-interface thread, so
// the dialog models handle a failure or a cancellation exactly as they would
// a synchronous call.
#pragma once

#include "platform/linux/DirectoryWalk.h"
#include "sizesources/FileInfo.h"
#include "sizesources/RemoteDlg.h"

#include <QDialog>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zovorad {

struct TQtWorkerOptions {
    // The progress dialog appears only once the work has taken this long, so
    // that a quick operation does not flash a window. Until then a busy
    // cursor shows and the user's input waits.
    std::chrono::milliseconds ShowDelay{400};
    // How often the progress dialog shows the work's latest progress.
    std::chrono::milliseconds RefreshInterval{250};
};

// The modal dialog shown while work runs: a message, optional detail rows
// (folder, files and bytes of a directory walk), a busy bar and Cancel. The
// close box and Esc act as Cancel; the dialog itself closes only when the
// work has ended.
class TQtProgressDialog : public QDialog {
    Q_OBJECT
public:
    // Detailed: with the rows of a directory walk.
    TQtProgressDialog(const QString& Title, const QString& Message, bool Detailed,
                      QWidget* Parent = nullptr);

    void SetProgress(const TWalkProgress& Progress);
    bool Cancelled() const { return FCancelled; }

    // Runs once, at the first Cancel.
    std::function<void()> OnCancel;

    // Cancels, as the Cancel button does.
    void Cancel();

protected:
    void reject() override;

private:
    QLabel* FMessage;
    QLabel* FFolder = nullptr;
    QLabel* FFiles = nullptr;
    QLabel* FBytes = nullptr;
    QProgressBar* FBusy;
    QPushButton* FCancelButton;
    bool FCancelled = false;
};

// Runs Work on a worker thread and waits for it while the event loop goes
// on: for ShowDelay with a busy cursor and the user's input held back, then
// with a TQtProgressDialog (Title, Message; Detailed adds the walk's rows,
// filled from Poll at each refresh). Cancel sets the flag handed to Work.
//
// Returns once Work has ended; what Work threw is thrown again here. If the
// user cancelled and Work returned normally all the same, throws EAbort: the
// user asked to stop, so no result is taken. If the program is closing
// while Work runs, Work is cancelled and waited for.
void RunOnWorker(const TQtWorkerOptions& Options, const QString& Title, const QString& Message,
                 bool Detailed, const std::function<TWalkProgress()>& Poll,
                 const std::function<void(const std::atomic<bool>& Cancel)>& Work);

// The busy runner of the remote file dialog: a busy bar and Cancel.
class TQtBusyRunner : public IBusyRunner {
public:
    explicit TQtBusyRunner(TQtWorkerOptions Options = {}) : FOptions(Options) {}
    void Run(const std::string& Message,
             const std::function<void(const std::atomic<bool>& Cancel)>& Work) override;

private:
    TQtWorkerOptions FOptions;
};

// The directory measure of the directory dialog: the walk runs on a worker
// thread, and the progress dialog shows the folder being read, the matching
// files counted and their bytes so far. Cancel ends the walk with EAbort.
class TQtDirectoryMeasure : public IDirectoryMeasure {
public:
    // The synchronous walk; LinuxDirectorySize in the program.
    using TWalk = std::function<TDirectorySize(
        const std::string& Directory, const std::string& Mask, const TWalkOptions& Options)>;

    explicit TQtDirectoryMeasure(TQtWorkerOptions Options = {}, TWalk Walk = {});

    TDirectorySize DirectorySize(const std::string& Directory, const std::string& Mask) override;

private:
    TQtWorkerOptions FOptions;
    TWalk FWalk;
};

} // namespace zovorad
