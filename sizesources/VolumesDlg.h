// The volume size dialog: the measurable volumes, and the total, free or used
// bytes of the chosen one.
#pragma once

#include "core/Units.h"
#include "forms/Controls.h"
#include "sizesources/VolumeInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zovorad {

// A row of the list: a caption, its text value and the byte count it stands
// for (-1 when the volume could not be measured).
class TVolumeSizeItem : public TListItem {
public:
    std::int64_t RawSize = 0;
};

// What a row shows for a volume whose space could not be read.
inline constexpr const char* VolumeUnavailableText = "unavailable";

class TVolumesDialog : public TForm {
public:
    TVolumesDialog(IModalHost& Host, IVolumeServices& Volumes);

    TListed<TComboBox> cbVolumes{FControls}; // each entry's picture is a desktop icon name
    TListed<TButton> btnRefresh{FControls, this};
    TListed<TListView> ListView{FControls}; // rows are TVolumeSizeItem
    TListed<TButton> btnOk{FControls, this};
    TListed<TButton> btnCancel{FControls, this};

    // The RawSize of the row selected when OK ran; 0 until then.
    std::int64_t Size() const { return FSize; }
    // The file entries in use on that volume; none when it does not count
    // them (or until OK).
    std::optional<std::uint64_t> FileEntries() const { return FFileEntries; }
    // The listed volumes, entry i belonging to entry i of cbVolumes.
    const std::vector<TVolumeRoot>& Drives() const { return FDrives; }

    // Sizes show in these multiples; binary until set.
    void SetMultiples(TMultiples Multiples);

    void cbVolumesChange();
    void btnRefreshClick();
    void ListViewSelectItem(TListItem& Item, bool Selected);
    void ListViewDblClick();
    void btnOkClick();

private:
    void ListReadyDrives(std::vector<TVolumeRoot>& Drives);
    void FillDriveCombo(TComboBox& Combo, const std::vector<TVolumeRoot>& Drives, int PrevIndex);
    void UpdateOk();
    void UpdateHint();
    std::string RowText(std::int64_t RawSize) const;

    IVolumeServices& FVolumes;
    std::vector<TVolumeRoot> FDrives;
    std::int64_t FSize = 0;
    std::optional<std::uint64_t> FFileEntries;
    bool FRowsMeasured = false; // the rows hold the space of a readable volume
    std::int64_t FReserved = 0; // of the volume shown: free, but not to the user
    TMultiples FMultiples = TMultiples::Binary;
};

} // namespace zovorad
