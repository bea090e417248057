#include "speedsources/AdaptersDlg.h"

#include <algorithm>

namespace zovorad {

TAdaptersDialog::TAdaptersDialog(IModalHost& Host, IMessageBoxes& Boxes, IAdapterSource& Source,
                                 ISteadyClock& Clock)
    : TForm(Host), FBoxes(Boxes), FSource(Source), FClock(Clock) {
    Caption = "Network cards";
    ClientWidth = 482;
    ClientHeight = 134;

    ListView.Name = "ListView";
    ListView.SetBounds(8, 8, 466, 89);
    ListView.Columns = {
        {"Name", 226, false}, {"Link speed", 80, true}, {"Receive", 80, true}, {"Send", 80, true}};
    ListView.ShowColumnHeaders = true;
    ListView.AccessibleName = "Network cards";
    ListView.OnSelectItem = [this](TListItem& Item, bool Selected) {
        ListViewSelectItem(Item, Selected);
    };
    ListView.OnDblClick = [this] { ListViewDblClick(); };

    btnRefresh.Name = "btnRefresh";
    btnRefresh.Caption = "&Refresh";
    btnRefresh.SetBounds(8, 103, 75, 23);
    btnRefresh.OnClick = [this] { btnRefreshClick(); };

    btnUseRate.Name = "btnUseRate";
    btnUseRate.Caption = "&Use current rate";
    btnUseRate.SetBounds(89, 103, 110, 23);
    btnUseRate.SetHint("Take the card's current receive or send rate, whichever is larger, as "
                       "the transfer speed");
    btnUseRate.OnClick = [this] { btnUseRateClick(); };

    // OK closes the dialog only for a card whose link speed is known. The
    // dialog is wider than the others: its buttons stand at its right edge.
    SetupDialogButtons(btnOk, btnCancel, 103, TModalResult::None);
    btnOk.SetBounds(318, 103, 75, 23);
    btnCancel.SetBounds(399, 103, 75, 23);
    btnOk.OnClick = [this] { btnOkClick(); };

    tmrRates.Name = "tmrRates";
    tmrRates.Interval = 1000;
    tmrRates.OnTimer = [this] { tmrRatesTimer(); };

    FormCreate();
    FNetworkCards = std::make_unique<TNetworkCards>(Source);
    if (FNetworkCards->Count() != 0) {
        FillAdapterList();
    }
    ReadCounters();
}

TAdaptersDialog::~TAdaptersDialog() {
    FormDestroy();
}

void TAdaptersDialog::FormCreate() {
    UpdateButtons();
}

void TAdaptersDialog::FormDestroy() {
    FNetworkCards.reset();
}

std::string TAdaptersDialog::LinkSpeedText(std::uint64_t BitsPerSecond) {
    if (BitsPerSecond == 0) {
        return "unknown";
    }
    // Network cards count in steps of 1000, as the bandwidth takes it.
    return MakeBandwidth(0, static_cast<Extended>(BitsPerSecond)).Description;
}

void TAdaptersDialog::FillAdapterList() {
    for (std::uint16_t I = 0; I < FNetworkCards->Count(); ++I) {
        const TAdapter Card = FNetworkCards->Adapters(I);
        TListItem& Item = ListView.Add();
        Item.Caption = Card.Description;
        Item.SubItems = {LinkSpeedText(Card.Speed), {}, {}};
    }
    for (int Row = 0; Row < ListView.Count(); ++Row) {
        ShowRate(Row);
    }
    ListView.ItemsChanged();
}

void TAdaptersDialog::ShowRate(int Row) {
    const auto Rate = FRates.Rate(FNetworkCards->Adapters(static_cast<std::uint16_t>(Row)).Name);
    TListItem& Item = ListView.Item(Row);
    Item.SubItems[colReceive] = Rate ? MakeTransferSpeed(Rate->Received).Description : "";
    Item.SubItems[colSend] = Rate ? MakeTransferSpeed(Rate->Sent).Description : "";
}

void TAdaptersDialog::ReadCounters() {
    const TTimePoint Now = FClock.Now();
    for (int Row = 0; Row < ListView.Count(); ++Row) {
        const std::string Name = FNetworkCards->Adapters(static_cast<std::uint16_t>(Row)).Name;
        TIfCounters Counters;
        const bool Read = FSource.GetIfCounters(Name, Counters);
        FRates.Update(Name, Now, Read ? std::optional(Counters) : std::nullopt);
        ShowRate(Row);
    }
    ListView.ItemsChanged();
    UpdateButtons();
}

TAdapter TAdaptersDialog::Adapter() const {
    const int Index = ListView.ItemIndex();
    if (Index < 0 || !FNetworkCards) {
        return {};
    }
    return FNetworkCards->Adapters(static_cast<std::uint16_t>(Index));
}

std::optional<TCardRate> TAdaptersDialog::SelectedRate() const {
    const int Index = ListView.ItemIndex();
    if (Index < 0 || !FNetworkCards) {
        return std::nullopt;
    }
    return FRates.Rate(FNetworkCards->Adapters(static_cast<std::uint16_t>(Index)).Name);
}

void TAdaptersDialog::UpdateButtons() {
    btnOk.SetEnabled(ListView.Selected() != nullptr);
    btnUseRate.SetEnabled(SelectedRate().has_value());
}

void TAdaptersDialog::ListViewSelectItem(TListItem&, bool) {
    UpdateButtons();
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
    UpdateButtons();
}

void TAdaptersDialog::btnOkClick() {
    ModalResult = TModalResult::None;
    const TAdapter Card = Adapter();
    if (Card.Speed == 0) {
        // Taken as 0 bps it would wipe the bandwidth the user had.
        FBoxes.MessageBox("The link speed of the card \"" + Card.Description + "\" is not known.",
                          ApplicationTitle, TMsgIcon::Error);
        return;
    }
    FRateChosen = false;
    ModalResult = TModalResult::Ok;
}

void TAdaptersDialog::btnUseRateClick() {
    const auto Rate = SelectedRate();
    if (!Rate) {
        return;
    }
    FRateBytesPerSecond = std::max(Rate->Received, Rate->Sent);
    FRate = MakeTransferSpeed(FRateBytesPerSecond);
    FRateChosen = true;
    ModalResult = TModalResult::Ok;
}

void TAdaptersDialog::tmrRatesTimer() {
    ReadCounters();
}

} // namespace zovorad
