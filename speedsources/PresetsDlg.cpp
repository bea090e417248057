/*
 * Fills a two-group list from the constant preset catalogue and hands back the chosen entry. Each
 * row carries a copy of its catalogue record, so Preset reads the typed value and unit instead of
 * parsing the displayed text. OK follows the selection, and a double click on a row acts as a
 * click on OK.
 */
#include "speedsources/PresetsDlg.h"

#include "speedsources/BandwidthCatalogue.h"

namespace zovorad {

TPresetsDialog::TPresetsDialog(IModalHost& Host) : TForm(Host) {
    Caption = "Bandwidth presets";
    ClientWidth = 282;
    ClientHeight = 287;

    ListView.Name = "ListView";
    ListView.SetBounds(8, 8, 266, 242);
    ListView.Columns = {{"Name", 160, false}, {"Speed", 85, false}};
    ListView.ShowColumnHeaders = false;
    ListView.AccessibleName = "Bandwidth presets";
    ListView.Groups = {
        {NetworksGroup, "Networks", "World wide network standards", true},
        {ComputerBusesGroup, "Computer buses", "Highly used buses in popular devices", true},
    };
    ListView.OnSelectItem = [this](TListItem& Item, bool Selected) {
        ListViewSelectItem(Item, Selected);
    };
    ListView.OnDblClick = [this] { ListViewDblClick(); };

    SetupDialogButtons(btnOk, btnCancel, 256);

    // Runs before the rows exist, so nothing is selected and OK starts disabled until
    // ListViewSelectItem reports a selection.
    FormCreate();
    AddPresetGroup(NetworksGroup, NetworkPresets);
    AddPresetGroup(ComputerBusesGroup, ComputerBusPresets);
}

// N is deduced from the array, so both catalogues, of 66 and 35 entries, go through the same code.
template <std::size_t N>
void TPresetsDialog::AddPresetGroup(int GroupID, const std::array<TBandwidthPreset, N>& Presets) {
    for (const TBandwidthPreset& Entry : Presets) {
        TPresetItem& Item = ListView.Add<TPresetItem>();
        Item.Caption = Entry.Description;
        Item.SubItems.push_back(FormatPresetSpeed(Entry.Value, Entry.Unit));
        Item.GroupID = GroupID;
        Item.Data = Entry;
    }
    // Called once per group, after its rows are complete, rather than for each row.
    ListView.ItemsChanged();
}

TBandwidthPreset TPresetsDialog::Preset() const {
    // The cast yields null both for no selection and for a row of another type; either way the
    // empty record is returned.
    if (const auto* Item = dynamic_cast<const TPresetItem*>(ListView.Selected())) {
        return Item->Data;
    }
    return {};
}

void TPresetsDialog::FormCreate() {
    btnOk.SetEnabled(ListView.Selected() != nullptr);
}

void TPresetsDialog::ListViewSelectItem(TListItem&, bool Selected) {
    btnOk.SetEnabled(Selected);
}

void TPresetsDialog::ListViewDblClick() {
    // A double click can come while no row is selected; it is then ignored.
    if (ListView.Selected() != nullptr) {
        btnOk.Click();
    }
}

} // namespace zovorad
