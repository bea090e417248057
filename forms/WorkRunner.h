// How a dialog runs a blocking piece of work without freezing its window:
// the dialog's code stays synchronous, and the front end decides where the
// work runs and what shows meanwhile.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zovorad {

class TWorkContext;
class TWorkWindow;

// One detail row of the progress window: a caption and the text that the
// work reports for it.
struct TWorkRow {
    std::string Name; // the name of the row's text control
    std::string Caption;
    // A path: shortened in the middle to the window's width, whole in the
    // tool tip.
    bool IsPath = false;
};

// What the progress window shows for one piece of work. A kind of work with
// a window of its own (the measuring window of a download) derives from it
// and makes that window instead.
class TWorkView {
public:
    virtual ~TWorkView() = default;

    // The model of the window that shows the work while it runs (see
    // forms/WorkWindows.h), over a window titled OwnerTitle, refreshed
    // every RefreshInterval milliseconds: the progress window.
    virtual std::unique_ptr<TWorkWindow>
    MakeWindow(TWorkContext& Context, const std::string& OwnerTitle, int RefreshInterval) const;

    std::string Title; // empty: the title of the window the work started from
    std::string Message;
    std::vector<TWorkRow> Rows;
    // A Stop button beside Cancel: the work ends early, normally, with
    // what it has so far.
    bool CanStop = false;
};

// How far the work has come.
struct TWorkProgress {
    std::vector<std::string> Values; // the texts of TWorkView::Rows, in their order
    int Percent = -1;                // 0 to 100; -1: not known, the bar shows a busy work
};

// The work's side of a run, and the buttons' side of it. Every member may
// be used from any thread.
class TWorkContext {
public:
    virtual ~TWorkContext() = default;

    // Set by Cancel: the work is to end promptly, by EAbort or otherwise;
    // no result is taken either way.
    const std::atomic<bool>& CancelFlag() const { return FCancel; }
    bool Cancelled() const { return FCancel.load(); }
    // Set by Stop: the work is to end soon and return normally.
    const std::atomic<bool>& StopFlag() const { return FStop; }
    bool Stopped() const { return FStop.load(); }

    // What the window's buttons do.
    void Cancel() { FCancel.store(true); }
    void Stop() { FStop.store(true); }

    // The latest progress; the window shows it at its next refresh.
    virtual void Report(TWorkProgress Progress) {
        const std::lock_guard<std::mutex> Guard(FLock);
        FProgress = std::move(Progress);
    }
    // The progress reported since the last call, if any.
    std::optional<TWorkProgress> TakeProgress() {
        const std::lock_guard<std::mutex> Guard(FLock);
        return std::exchange(FProgress, std::nullopt);
    }

private:
    std::atomic<bool> FCancel{false};
    std::atomic<bool> FStop{false};
    std::mutex FLock;
    std::optional<TWorkProgress> FProgress;
};

// Runs every long piece of work of the dialogs: downloads, requests,
// directory walks, round trips. A front end runs Work on a worker thread
// while the window that View makes shows it with Cancel (and Stop where View allows it),
// which set the flags of the context handed to Work. Run returns once Work
// has ended and passes on what Work threw; when the user cancelled and Work
// returned normally all the same, Run throws EAbort.
class IWorkRunner {
public:
    virtual ~IWorkRunner() = default;
    virtual void Run(const TWorkView& View,
                     const std::function<void(TWorkContext& Context)>& Work) = 0;
};

// Runs the work at once on the calling thread; nothing stops or cancels it,
// and its progress goes nowhere.
class TInlineWorkRunner : public IWorkRunner {
public:
    void Run(const TWorkView& /*View*/,
             const std::function<void(TWorkContext& Context)>& Work) override {
        TWorkContext Context;
        Work(Context);
    }
};

} // namespace zovorad
