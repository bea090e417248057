// The views of the speed and bandwidth dialogs: the transfer time, bandwidth
// presets and network cards dialogs as Qt widgets, laid out after their
// reference places at 96 dpi and grown with the desktop's font.
#pragma once

namespace zovorad {

class TQtModalHost;

// Registers the views of TTimeDialog, TPresetsDialog, TAdaptersDialog and
// TMeasureDialog.
void RegisterSpeedDialogViews(TQtModalHost& Host);

} // namespace zovorad
