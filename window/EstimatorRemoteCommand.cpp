// The main window's "Remote file..." command: the length that an HTTP or
// HTTPS server announces for a file, put into the size input in bytes.
#include "sizesources/RemoteDlg.h"
#include "sizesources/SizeSources.h"
#include "window/EstimatorForm.h"

#include <memory>

namespace zovorad {

void TEstimatorForm::miRemoteFileClick() {
    if (FServices.SizeSources == nullptr) {
        return;
    }
    // Freed in every case, also when an error leaves Execute.
    std::unique_ptr<TRemoteDialog> Dialog = FServices.SizeSources->CreateRemoteDialog();
    // The last address confirmed in this run; it is never stored.
    Dialog->edtUrl.SetText(FRemoteUrl);
    const bool Ok = Dialog->Execute();
    if (!Dialog->ConfirmedUrl().empty()) {
        FRemoteUrl = Dialog->ConfirmedUrl();
    }
    if (Ok) {
        // The dialog closes with OK only once the server has named a length.
        SetSourceSize(static_cast<Extended>(Dialog->DataSize()), 1);
    }
}

} // namespace zovorad
