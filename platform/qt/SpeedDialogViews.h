// What the Qt dialogs of the bandwidth presets and the network cards have
// beyond their forms' controls: the widths of their lists' columns, fitted
// to the texts in the desktop's font.
#pragma once

namespace zovorad {

class TQtModalHost;

// Registers the column widths of TPresetsDialog's and TAdaptersDialog's
// lists.
void RegisterSpeedDialogViews(TQtModalHost& Host);

} // namespace zovorad
