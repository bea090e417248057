// The views of the dialogs that describe the link itself, the round-trip
// and protocol overhead dialogs, and the runner that shows a round-trip
// measurement in the worker's progress window.
#pragma once

#include "platform/qt/QtWorkers.h"
#include "speedsources/RoundTripDlg.h"

namespace zovorad {

class TQtModalHost;

// Registers the views of TRoundTripDialog and TProtocolOverheadDialog.
void RegisterLinkDialogViews(TQtModalHost& Host);

// Runs the connections on the worker while its window shows how many have
// been tried and the last handshake, with a bar and Cancel.
class TQtProbeRunner : public IProbeRunner {
public:
    explicit TQtProbeRunner(TQtWorker& Worker) : FWorker(Worker) {}
    void Run(const std::string& Message, int Steps,
             const std::function<void(const std::atomic<bool>& Cancel,
                                      const TProbeReport& Report)>& Work) override;

private:
    TQtWorker& FWorker;
};

} // namespace zovorad
