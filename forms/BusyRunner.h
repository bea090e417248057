// How a dialog runs a blocking piece of work without freezing its window:
// the dialog's code stays synchronous, and the front end decides where the
// work runs and what shows meanwhile.
#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace zovorad {

// A front end runs Work on a worker thread while a modal busy indicator
// shows Message and a Cancel button; Cancel sets the flag handed to Work.
// Run returns once Work has ended and passes on what Work threw; when the
// user cancelled and Work returned normally all the same, Run throws EAbort.
class IBusyRunner {
public:
    virtual ~IBusyRunner() = default;
    virtual void Run(const std::string& Message,
                     const std::function<void(const std::atomic<bool>& Cancel)>& Work) = 0;
};

// Runs the work at once on the calling thread; nothing cancels it.
class TInlineBusyRunner : public IBusyRunner {
public:
    void Run(const std::string& /*Message*/,
             const std::function<void(const std::atomic<bool>& Cancel)>& Work) override {
        const std::atomic<bool> Never{false};
        Work(Never);
    }
};

} // namespace zovorad
