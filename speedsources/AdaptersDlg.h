// The network cards dialog: the machine's network cards by name, each with
// the description of its hardware, its link speed and the rates at which it receives and sends
// right now, returning the card that the user picks or its current rate.
#pragma once

#include "forms/Controls.h"
#include "speedsources/NetworkCards.h"
#include "speedsources/Throughput.h"

#include <optional>
#include <string>
#include <vector>

namespace zovorad {

class TAdaptersDialog : public TForm {
public:
    // Column of each card's texts in the list's SubItems.
    enum TColumn { colDescription, colLinkSpeed, colReceive, colSend };

    // Lists the cards of Source and takes the first reading of every card's
    // byte counters; Source, Boxes and Clock must outlive the dialog. The
    // rates are shown in Multiples.
    TAdaptersDialog(IModalHost& Host, IMessageBoxes& Boxes, INetworkCardSource& Source,
                    ISteadyClock& Clock, TMultiples Multiples = TMultiples::Binary);

    // The card of the selected row; an empty record when no row is
    // selected. After a true Execute with OK its link speed is known.
    TNetworkCard Card() const;
    // After a true Execute: true when the user chose the card's current rate
    // ("Use current rate") instead of its link speed.
    bool RateChosen() const { return FRateChosen; }
    // The chosen rate, the larger of the card's receive and send rates
    // averaged over the last TCounterRates::AverageSeconds; never 0: an
    // idle card's rate is refused with a message.
    const TTransferSpeed& Rate() const { return FRate; }
    // The same rate in bytes per second.
    Extended RateBytesPerSecond() const { return FRateBytesPerSecond; }

    TListed<TListView> ListView{FControls};
    // What OK and "Use current rate" take for the selected card, or why OK
    // cannot take it.
    TListed<TLabel> lblRateTaken{FControls};
    TListed<TButton> btnRefresh{FControls, this};
    TListed<TButton> btnUseRate{FControls, this};
    TListed<TButton> btnOk{FControls, this}; // default; closes only once btnOkClick accepts the card
    TListed<TButton> btnCancel{FControls, this};
    TListed<TTimer> tmrRates{FControls}; // reads the counters again every second

    // The text of a link speed in the list: "1 Gbps", or "unknown" for an
    // unknown speed or 0.
    static std::string LinkSpeedText(const std::optional<std::uint64_t>& BitsPerSecond);

    void ListViewSelectItem(TListItem& Item, bool Selected);
    void ListViewDblClick();
    void btnRefreshClick();
    void btnOkClick();
    void btnUseRateClick();
    void tmrRatesTimer();

private:
    void FillAdapterList();
    // Reads every listed card's counters and shows the rates.
    void ReadCounters();
    void ShowRate(int Row);
    std::optional<TCounterRates::TAverage> SelectedRate() const;
    // The buttons and lblRateTaken, for the selected card.
    void UpdateButtons();

    IMessageBoxes& FBoxes;
    INetworkCardSource& FSource;
    ISteadyClock& FClock;
    TMultiples FMultiples;
    std::vector<TNetworkCard> FCards; // one per row, in the system's order
    TCounterRates FRates;
    bool FRateChosen = false;
    Extended FRateBytesPerSecond = 0;
    TTransferSpeed FRate;
};

} // namespace zovorad
