// A substitute for the front end's runner of long work.
#pragma once

#include "core/Errors.h"
#include "forms/WorkRunner.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zovorad::test {

// Stands for the window of long work: runs the work at once on the calling
// thread and records what the window would show. The test plays the user's
// buttons through Control while the work runs, or presses Cancel before it
// starts with PressCancel.
class TFakeWorkRunner : public IWorkRunner {
public:
    void Run(const TWorkView& View, const std::function<void(TWorkContext&)>& Work) override {
        ++Runs;
        Titles.push_back(View.Title);
        Messages.push_back(View.Message);
        TRecordingContext Context(*this);
        if (PressCancel) {
            Context.Cancel();
        }
        Control = &Context;
        struct TForget {
            TWorkContext*& Control;
            ~TForget() { Control = nullptr; }
        } Forget{Control};
        Work(Context);
        if (Context.Cancelled()) {
            throw EAbort();
        }
    }

    // The running work's buttons; null outside a run.
    TWorkContext* Control = nullptr;
    bool PressCancel = false;
    int Runs = 0;
    std::vector<std::string> Titles;
    std::vector<std::string> Messages;
    // Every progress reported, as "value; value; ... (percent)".
    std::vector<std::string> Reports;

private:
    class TRecordingContext : public TWorkContext {
    public:
        explicit TRecordingContext(TFakeWorkRunner& Runner) : FRunner(Runner) {}
        void Report(TWorkProgress Progress) override {
            std::string Text;
            for (const std::string& Value : Progress.Values) {
                Text += (Text.empty() ? "" : "; ") + Value;
            }
            FRunner.Reports.push_back(Text + " (" + std::to_string(Progress.Percent) + ")");
        }

    private:
        TFakeWorkRunner& FRunner;
    };
};

// Work whose window has every part: a message, rows (a path among them)
// and, where CanStop, Stop.
inline TWorkView RowsView(bool CanStop = true) {
    TWorkView View;
    View.Message = "Reading...";
    View.Rows = {{.Name = "lblFolder", .Caption = "Folder:", .IsPath = true},
                 {.Name = "lblFiles", .Caption = "Files:", .IsPath = false}};
    View.CanStop = CanStop;
    return View;
}

// Work that goes on until it is cancelled, 20 seconds at the most.
inline void WaitUntilCancelled(TWorkContext& Context) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Context.Cancelled() && std::chrono::steady_clock::now() < Deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace zovorad::test
