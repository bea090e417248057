// The network cards dialog: the machine's network adapters by description,
// with each card's link speed and the rates at which it receives and sends
// right now, returning the card that the user picks or its current rate.
#pragma once

#include "forms/Controls.h"
#include "speedsources/TCPIPInfo.h"
#include "speedsources/Throughput.h"

#include <memory>
#include <optional>
#include <string>

namespace zovorad {

class TAdaptersDialog : public TForm {
public:
    // Column of each card's texts in the list's SubItems.
    enum TColumn { colLinkSpeed, colReceive, colSend };

    // Builds a fresh inventory from Source and takes the first reading of
    // every card's byte counters; Source, Boxes and Clock must outlive the
    // dialog.
    TAdaptersDialog(IModalHost& Host, IMessageBoxes& Boxes, IAdapterSource& Source, ISteadyClock& Clock);
    ~TAdaptersDialog() override;

    // The inventory's record of the selected row; a record with every field
    // zero or empty when no row is selected. After a true Execute with OK
    // its Speed is known (not 0).
    TAdapter Adapter() const;
    // After a true Execute: true when the user chose the card's current rate
    // ("Use current rate") instead of its link speed.
    bool RateChosen() const { return FRateChosen; }
    // The chosen rate, the larger of the card's receive and send rates.
    const TTransferSpeed& Rate() const { return FRate; }
    // The same rate in bytes per second.
    Extended RateBytesPerSecond() const { return FRateBytesPerSecond; }

    TListView ListView;
    TButton btnRefresh{this};
    TButton btnUseRate{this};
    TButton btnOk{this}; // default; closes only once btnOkClick accepts the card
    TButton btnCancel{this};
    TTimer tmrRates; // reads the counters again every second

    // The text of a link speed in the list: "1 Gbps", or "unknown" for 0.
    static std::string LinkSpeedText(std::uint64_t BitsPerSecond);

    void FormCreate();
    void FormDestroy();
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
    std::optional<TCardRate> SelectedRate() const;
    void UpdateButtons();

    IMessageBoxes& FBoxes;
    IAdapterSource& FSource;
    ISteadyClock& FClock;
    std::unique_ptr<TNetworkCards> FNetworkCards;
    TCounterRates FRates;
    bool FRateChosen = false;
    Extended FRateBytesPerSecond = 0;
    TTransferSpeed FRate;
};

} // namespace zovorad
