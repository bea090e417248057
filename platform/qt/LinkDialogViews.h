// The views of the dialogs that describe the link itself, the round-trip
// and protocol overhead dialogs.
#pragma once

namespace zovorad {

class TQtModalHost;

// Registers the views of TRoundTripDialog and TProtocolOverheadDialog.
void RegisterLinkDialogViews(TQtModalHost& Host);

} // namespace zovorad
