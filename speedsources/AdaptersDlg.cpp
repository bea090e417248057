/*
 * Fills a list with the network cards of the source and lets the user take either the selected
 * card's link speed or its measured rate. The constructor lists the cards and takes a first
 * reading; the timer then reads again at each tick, and FRates turns the readings, kept by card
 * name, into rates. Row i of the list stands for FCards[i], so the two must be rebuilt together.
 * Readings, selection changes and refreshes all end in UpdateButtons, and an accepted click
 * records in FRateChosen which of the two values was taken.
 */
#include "speedsources/AdaptersDlg.h"

#include <algorithm>

namespace zovorad {

TAdaptersDialog::TAdaptersDialog(IModalHost& Host, IMessageBoxes& Boxes, INetworkCardSource& Source,
                                 ISteadyClock& Clock, TMultiples Multiples)
    : TForm(Host), FBoxes(Boxes), FSource(Source), FClock(Clock), FMultiples(Multiples) {
    Caption = "Network cards";
    ClientWidth = 482;
    ClientHeight = 166;

    SetupControl(ListView, "ListView", 8, 8, 466, 89);
    // The name a Linux user knows the card by first, its hardware beside it.
    ListView.Columns = {{"Name", 70, false},
                        {"Description", 156, false},
                        {"Link speed", 80, true},
                        {"Receive", 80, true},
                        {"Send", 80, true}};
    ListView.ShowColumnHeaders = true;
    ListView.AccessibleName = "Network cards";
    ListView.OnSelectItem = [this](TListItem& Item, bool Selected) {
        ListViewSelectItem(Item, Selected);
    };
    ListView.OnDblClick = [this] { ListViewDblClick(); };

    SetupControl(lblRateTaken, "lblRateTaken", 8, 103, 466, 26);

    SetupCaptioned(btnRefresh, "btnRefresh", "&Refresh", 8, 135, 75, 23);
    btnRefresh.OnClick = [this] { btnRefreshClick(); };

    SetupCaptioned(btnUseRate, "btnUseRate", "&Use current rate", 89, 135, 110, 23);
    btnUseRate.SetHint("Take the card's receive or send rate over the last seconds, whichever "
                       "is larger, as the transfer speed");
    btnUseRate.OnClick = [this] { btnUseRateClick(); };

    // OK closes the dialog only for a card whose link speed is known. The
    // dialog is wider than the others: its buttons stand at its right edge.
    SetupDialogButtons(btnOk, btnCancel, 135, TModalResult::None);
    btnOk.SetBounds(318, 135, 75, 23);
    btnCancel.SetBounds(399, 135, 75, 23);
    btnOk.OnClick = [this] { btnOkClick(); };

    tmrRates.Name = "tmrRates";
    tmrRates.Interval = 1000;
    tmrRates.OnTimer = [this] { tmrRatesTimer(); };

    // The list comes first: ReadCounters goes through its rows, and ends by setting the buttons
    // and the label.
    FillAdapterList();
    ReadCounters();
}

namespace {

// An absent value and 0 count the same, so the list text, the OK button and btnOkClick agree on
// which speeds are usable.
bool KnownSpeed(const std::optional<std::uint64_t>& BitsPerSecond) {
    return BitsPerSecond.value_or(0) != 0;
}

} // namespace

std::string TAdaptersDialog::LinkSpeedText(const std::optional<std::uint64_t>& BitsPerSecond) {
    if (!KnownSpeed(BitsPerSecond)) {
        return "unknown";
    }
    // Network cards count in steps of 1000, as the bandwidth takes it.
    return MakeBandwidth(0, static_cast<Extended>(*BitsPerSecond)).Description;
}

// Appends rows without clearing the list, while FCards is replaced. A further call needs
// ListView.Clear first, as in btnRefreshClick, or rows and cards would no longer match.
void TAdaptersDialog::FillAdapterList() {
    FCards = FSource.ListCards();
    for (const TNetworkCard& Card : FCards) {
        TListItem& Item = ListView.Add();
        Item.Caption = Card.Name;
        // The two empty texts are the places that ShowRate later writes by index.
        Item.SubItems = {Card.Description, LinkSpeedText(Card.LinkSpeed), {}, {}};
    }
    // FRates is not reset by a refresh, so a card listed again under the same name can show its
    // earlier rate at once.
    for (int Row = 0; Row < ListView.Count(); ++Row) {
        ShowRate(Row);
    }
    ListView.ItemsChanged();
}

// Changes only the item's texts; the callers go through all rows and then call ItemsChanged once.
void TAdaptersDialog::ShowRate(int Row) {
    const auto Rate = FRates.Rate(FCards[static_cast<std::size_t>(Row)].Name);
    TListItem& Item = ListView.Item(Row);
    const auto Text = [this](Extended BytesPerSecond) {
        return MakeTransferSpeed(BytesPerSecond, FMultiples).Description;
    };
    Item.SubItems[colReceive] = Rate ? Text(Rate->Received) : "";
    Item.SubItems[colSend] = Rate ? Text(Rate->Sent) : "";
}

void TAdaptersDialog::ReadCounters() {
    // Taken once, so all cards of this round are stamped with the same time.
    const TTimePoint Now = FClock.Now();
    for (int Row = 0; Row < ListView.Count(); ++Row) {
        const std::string& Name = FCards[static_cast<std::size_t>(Row)].Name;
        FRates.Update(Name, Now, FSource.ReadCounters(Name));
        ShowRate(Row);
    }
    ListView.ItemsChanged();
    UpdateButtons();
}

TNetworkCard TAdaptersDialog::Card() const {
    const int Index = ListView.ItemIndex();
    return Index < 0 ? TNetworkCard{} : FCards[static_cast<std::size_t>(Index)];
}

std::optional<TCounterRates::TAverage> TAdaptersDialog::SelectedRate() const {
    const int Index = ListView.ItemIndex();
    return Index < 0 ? std::nullopt : FRates.Average(FCards[static_cast<std::size_t>(Index)].Name);
}

void TAdaptersDialog::UpdateButtons() {
    const bool Selected = ListView.Selected() != nullptr;
    const TNetworkCard Chosen = Card();
    const auto Rate = SelectedRate();
    btnOk.SetEnabled(Selected && KnownSpeed(Chosen.LinkSpeed));
    // An average of zero still enables the button; btnUseRateClick then refuses it with a message.
    btnUseRate.SetEnabled(Rate.has_value());

    std::string Text;
    if (!Selected) {
        Text = "OK takes the selected card's link speed, \"Use current rate\" its rate over the "
               "last seconds.";
    } else {
        if (!KnownSpeed(Chosen.LinkSpeed)) {
            Text = "The link speed of \"" + Chosen.Name + "\" is not known: OK cannot take it. ";
        }
        if (!Rate) {
            // Appended, because the text may already say that the link speed is not known. The two
            // choices are independent: such a card can still offer its rate.
            Text += "\"Use current rate\" waits for a second reading of the card.";
        } else {
            // Rounds to the nearest second: 2.6 gives "3 seconds", while 1.4 gives 1 and reads
            // "the last second".
            const auto Seconds = static_cast<long long>(Rate->Seconds + 0.5);
            Text += "\"Use current rate\" takes " +
                    MakeTransferSpeed(std::max(Rate->Rate.Received, Rate->Rate.Sent), FMultiples)
                        .Description +
                    ", the larger of its rates over the last " +
                    (Seconds <= 1 ? std::string("second") : std::to_string(Seconds) + " seconds") +
                    ".";
        }
    }
    lblRateTaken.SetCaption(Text);
}

void TAdaptersDialog::ListViewSelectItem(TListItem&, bool) {
    UpdateButtons();
}

void TAdaptersDialog::ListViewDblClick() {
    // Follows the button's state, so a double click on a card of unknown link speed does nothing
    // and shows no message.
    if (btnOk.Enabled()) {
        btnOk.Click();
    }
}

void TAdaptersDialog::btnRefreshClick() {
    // Must be read before Clear empties the list.
    const int Remembered = ListView.ItemIndex();
    ListView.Clear();
    // No counters are read here, so a newly appeared card has to wait for the timer to get its
    // first reading.
    FillAdapterList();
    // By position, not by card: the same row number is selected again,
    // whatever card it now shows.
    if (Remembered >= 0 && Remembered < ListView.Count()) {
        ListView.SetItemIndex(Remembered);
    }
    UpdateButtons();
}

void TAdaptersDialog::btnOkClick() {
    // Stays None when the card is refused, which keeps the dialog open.
    ModalResult = TModalResult::None;
    const TNetworkCard Chosen = Card();
    if (!KnownSpeed(Chosen.LinkSpeed)) {
        // Taken as 0 bps it would wipe the bandwidth the user had.
        FBoxes.MessageBox("The link speed of the card \"" + Chosen.Name + "\" is not known.",
                          ApplicationTitle, TMsgIcon::Error);
        return;
    }
    // An earlier btnUseRateClick may have set this; now the link speed is the choice.
    FRateChosen = false;
    ModalResult = TModalResult::Ok;
}

void TAdaptersDialog::btnUseRateClick() {
    const auto Average = SelectedRate();
    // The button is disabled without an average, but this public method can also be called
    // directly.
    if (!Average) {
        return;
    }
    // The larger direction counts, as in the label: 300 received and 120 sent give 300.
    const Extended Fastest = std::max(Average->Rate.Received, Average->Rate.Sent);
    if (Fastest <= 0) {
        // Taken as 0 B/s it would wipe the speed the user had.
        FBoxes.MessageBox("The card \"" + Card().Name + "\" is not moving any data right now.",
                          ApplicationTitle, TMsgIcon::Error);
        return;
    }
    // Stored only after both checks, so a refused click leaves an earlier choice as it was.
    FRateBytesPerSecond = Fastest;
    FRate = MakeTransferSpeed(FRateBytesPerSecond, FMultiples);
    FRateChosen = true;
    ModalResult = TModalResult::Ok;
}

void TAdaptersDialog::tmrRatesTimer() {
    ReadCounters();
}

} // namespace zovorad
