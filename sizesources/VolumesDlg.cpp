#include "sizesources/VolumesDlg.h"

#include "core/ByteSizeTexts.h"

namespace zovorad {

TVolumesDialog::TVolumesDialog(IModalHost& Host, IVolumeServices& Volumes)
    : TForm(Host), FVolumes(Volumes) {
    Caption = "Volume size";
    ClientWidth = 282;
    ClientHeight = 134;

    SetupControl(cbVolumes, "cbVolumes", 8, 8, 185, 22);
    cbVolumes.AccessibleName = "Volume";
    SetupCaptioned(btnRefresh, "btnRefresh", "&Refresh", 199, 8, 75, 22);
    SetupControl(ListView, "ListView", 8, 36, 266, 61);
    ListView.Columns = {{"Key", 0, false}, {"Value", -1, true}};
    ListView.ShowColumnHeaders = false;
    ListView.AccessibleName = "Space of the volume";
    SetupDialogButtons(btnOk, btnCancel, 103);

    cbVolumes.OnChange = [this] { cbVolumesChange(); };
    btnRefresh.OnClick = [this] { btnRefreshClick(); };
    ListView.OnSelectItem = [this](TListItem& Item, bool Selected) {
        ListViewSelectItem(Item, Selected);
    };
    ListView.OnDblClick = [this] { ListViewDblClick(); };
    btnOk.OnClick = [this] { btnOkClick(); };

    btnRefreshClick();
    UpdateOk();
}

void TVolumesDialog::ListReadyDrives(std::vector<TVolumeRoot>& Drives) {
    Drives.clear();
    std::vector<TVolumeRoot> Roots = FVolumes.ListVolumeRoots();
    for (TVolumeRoot& Root : Roots) {
        // A volume that cannot be measured (no medium, a network mount that
        // does not answer) is left out without any prompt.
        if (IsVolumeReady(FVolumes, Root.Key)) {
            Drives.push_back(std::move(Root));
        }
    }
}

void TVolumesDialog::FillDriveCombo(TComboBox& Combo, const std::vector<TVolumeRoot>& Drives,
                                    int PrevIndex) {
    Combo.ClearItems();
    for (const TVolumeRoot& Root : Drives) {
        Combo.AddItem(VolumeCaption(GetVolumeDisplayName(FVolumes, Root.Key), Root.Key),
                      Root.Picture);
    }
    const int Count = static_cast<int>(Combo.Items().size());
    if (Count > 0) {
        Combo.SetItemIndex(0);
        if (PrevIndex != -1 && PrevIndex >= 0 && PrevIndex <= Count - 1) {
            Combo.SetItemIndex(PrevIndex); // the position is restored, not the volume
        }
    }
    Combo.SetEnabled(Count > 0);
}

void TVolumesDialog::btnRefreshClick() {
    const int Prev = cbVolumes.ItemIndex();
    ListReadyDrives(FDrives);
    FillDriveCombo(cbVolumes, FDrives, Prev);
    cbVolumesChange();
}

void TVolumesDialog::cbVolumesChange() {
    const int PrevRow = ListView.ItemIndex();
    ListView.Clear();
    FRowsMeasured = false;
    FReserved = 0;
    const int Index = cbVolumes.ItemIndex();
    // With no volume listed there is nothing to measure: no rows, and OK
    // stays disabled.
    if (Index >= 0 && Index < static_cast<int>(FDrives.size())) {
        const TVolumeSpace Space = GetVolumeSpace(FVolumes, FDrives[Index].Key);
        FRowsMeasured = Space.Total != -1;
        const auto AddRow = [&](const char* Caption, std::int64_t RawSize) {
            auto& Row = ListView.Add<TVolumeSizeItem>();
            Row.Caption = Caption;
            Row.RawSize = RawSize;
            Row.SubItems.push_back(RowText(RawSize));
        };
        AddRow("Total", Space.Total);
        AddRow("Free", Space.Free);
        AddRow("Used", Space.Used);
        FReserved = Space.Reserved;
        if (PrevRow != -1 && PrevRow < ListView.Count()) {
            ListView.SetItemIndex(PrevRow);
            ListViewSelectItem(ListView.Item(PrevRow), true);
        }
    }
    UpdateHint();
    UpdateOk();
}

void TVolumesDialog::UpdateHint() {
    // Total is the file system's size, as df shows it; the part reserved
    // for the system is neither used nor free to the user, and is named.
    ListView.SetHint(FRowsMeasured && FReserved > 0
                         ? "Total is the file system's size, of which " +
                               FormatByteSize(static_cast<std::uint64_t>(FReserved), -1,
                                              FMultiples) +
                               " reserved for the system: neither used nor free to you."
                         : std::string());
}

std::string TVolumesDialog::RowText(std::int64_t RawSize) const {
    // A volume that stopped answering since the list was built shows
    // "unavailable" rather than the all-ones count -1 would read as.
    return FRowsMeasured ? FormatByteSize(static_cast<std::uint64_t>(RawSize), -1, FMultiples)
                         : VolumeUnavailableText;
}

void TVolumesDialog::SetMultiples(TMultiples Multiples) {
    FMultiples = Multiples;
    for (int I = 0; I < ListView.Count(); ++I) {
        auto& Row = static_cast<TVolumeSizeItem&>(ListView.Item(I));
        Row.SubItems.at(0) = RowText(Row.RawSize);
    }
    ListView.ItemsChanged();
    UpdateHint();
}

void TVolumesDialog::UpdateOk() {
    btnOk.SetEnabled(ListView.Selected() != nullptr && FRowsMeasured);
}

void TVolumesDialog::ListViewSelectItem(TListItem& /*Item*/, bool Selected) {
    btnOk.SetEnabled(Selected && FRowsMeasured);
}

void TVolumesDialog::ListViewDblClick() {
    if (ListView.Selected() != nullptr) {
        btnOk.Click();
    }
}

void TVolumesDialog::btnOkClick() {
    if (auto* Row = dynamic_cast<TVolumeSizeItem*>(ListView.Selected())) {
        FSize = Row->RawSize;
        // Only the used space comes with the files already on the volume:
        // its free space or its size holds none of them.
        const int Index = cbVolumes.ItemIndex();
        const bool UsedRow = Row->Caption == "Used";
        FFileEntries = UsedRow && Index >= 0 && Index < static_cast<int>(FDrives.size())
                           ? GetUsedFileEntries(FVolumes, FDrives[Index].Key)
                           : std::nullopt;
    }
}

} // namespace zovorad
