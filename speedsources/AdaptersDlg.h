// The network cards dialog: the machine's network adapters by description,
// returning the one that the user picks.
#pragma once

#include "speedsources/TCPIPInfo.h"
#include "forms/Controls.h"

#include <memory>

namespace zovorad {

class TAdaptersDialog : public TForm {
public:
    // Builds a fresh inventory from Source, which must outlive the dialog.
    TAdaptersDialog(IModalHost& Host, IAdapterSource& Source);
    ~TAdaptersDialog() override;

    // The inventory's record of the selected row; a record with every field
    // zero or empty when no row is selected.
    TAdapter Adapter() const;

    TListView ListView;
    TButton btnRefresh{this};
    TButton btnOk{this};
    TButton btnCancel{this};

    void FormCreate();
    void FormDestroy();
    void ListViewSelectItem(TListItem& Item, bool Selected);
    void ListViewDblClick();
    void btnRefreshClick();

private:
    void FillAdapterList();

    std::unique_ptr<TNetworkCards> FNetworkCards;
};

} // namespace zovorad
