#include "speedsources/AdaptersDlg.h"

namespace zovorad {

TAdaptersDialog::TAdaptersDialog(IModalHost& Host, IAdapterSource& Source) : TForm(Host) {
    Caption = "Network cards";
    ClientWidth = 282;
    ClientHeight = 134;

    ListView.Name = "ListView";
    ListView.SetBounds(8, 8, 266, 89);
    ListView.Columns = {{"Name", 245, false}};
    ListView.ShowColumnHeaders = false;
    ListView.AccessibleName = "Network cards";
    ListView.OnSelectItem = [this](TListItem& Item, bool Selected) {
        ListViewSelectItem(Item, Selected);
    };
    ListView.OnDblClick = [this] { ListViewDblClick(); };

    btnRefresh.Name = "btnRefresh";
    btnRefresh.Caption = "&Refresh";
    btnRefresh.SetBounds(8, 103, 75, 23);
    btnRefresh.OnClick = [this] { btnRefreshClick(); };

    SetupDialogButtons(btnOk, btnCancel, 103);

    FormCreate();
    FNetworkCards = std::make_unique<TNetworkCards>(Source);
    if (FNetworkCards->Count() != 0) {
        FillAdapterList();
    }
}

TAdaptersDialog::~TAdaptersDialog() {
    FormDestroy();
}

void TAdaptersDialog::FormCreate() {
    btnOk.SetEnabled(ListView.Selected() != nullptr);
}

void TAdaptersDialog::FormDestroy() {
    FNetworkCards.reset();
}

void TAdaptersDialog::FillAdapterList() {
    for (std::uint16_t I = 0; I < FNetworkCards->Count(); ++I) {
        ListView.Add().Caption = FNetworkCards->Adapters(I).Description;
    }
    ListView.ItemsChanged();
}

TAdapter TAdaptersDialog::Adapter() const {
    const int Index = ListView.ItemIndex();
    if (Index < 0 || !FNetworkCards) {
        return {};
    }
    return FNetworkCards->Adapters(static_cast<std::uint16_t>(Index));
}

void TAdaptersDialog::ListViewSelectItem(TListItem&, bool Selected) {
    btnOk.SetEnabled(Selected);
}

void TAdaptersDialog::ListViewDblClick() {
    if (ListView.Selected() != nullptr) {
        btnOk.Click();
    }
}

void TAdaptersDialog::btnRefreshClick() {
    const int Remembered = ListView.ItemIndex();
    ListView.Clear();
    FNetworkCards->Refresh();
    if (FNetworkCards->Count() != 0) {
        FillAdapterList();
        // By position, not by adapter: the same row number is selected again,
        // whatever adapter it now shows.
        if (Remembered >= 0 && Remembered < ListView.Count()) {
            ListView.SetItemIndex(Remembered);
        }
    }
    btnOk.SetEnabled(ListView.Selected() != nullptr);
}

} // namespace zovorad
