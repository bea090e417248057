// The views of the speed and bandwidth dialogs: the transfer time, bandwidth
// presets and network cards dialogs as Qt widgets, laid out after the
// places of their controls and grown with the desktop's font.
#pragma once

namespace zovorad {

class TQtModalHost;

// Registers the views of TTimeDialog, TPresetsDialog, TAdaptersDialog,
// TMeasureDialog, TRoundTripDialog and TProtocolOverheadDialog.
void RegisterSpeedDialogViews(TQtModalHost& Host);

} // namespace zovorad
