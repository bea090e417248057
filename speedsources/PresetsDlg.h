// The presets dialog: the bandwidth catalogue as a grouped two-column list,
// returning the entry that the user picks.
#pragma once

#include "core/Units.h"
#include "forms/Controls.h"

#include <array>
#include <cstddef>

namespace zovorad {

// A row of the presets list: the catalogue entry it shows.
class TPresetItem : public TListItem {
public:
    TBandwidthPreset Data;
};

class TPresetsDialog : public TForm {
public:
    // Group IDs of the list.
    static constexpr int NetworksGroup = 0;
    static constexpr int ComputerBusesGroup = 1;

    explicit TPresetsDialog(IModalHost& Host);

    // A copy of the selected row's entry; the empty record when no row is
    // selected.
    TBandwidthPreset Preset() const;

    TListed<TListView> ListView{FControls};
    TListed<TButton> btnOk{FControls, this};
    TListed<TButton> btnCancel{FControls, this};

    void ListViewSelectItem(TListItem& Item, bool Selected);
    void ListViewDblClick();

private:
    template <std::size_t N>
    void AddPresetGroup(int GroupID, const std::array<TBandwidthPreset, N>& Presets);
};

} // namespace zovorad
