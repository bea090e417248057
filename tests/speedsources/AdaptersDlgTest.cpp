#include "speedsources/AdaptersDlg.h"

#include "tests/speedsources/RecordedAdapters.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zovorad {
namespace {

using test::TManualClock;
using test::TRecordedAdapterSource;
using test::TRecordingMessageBoxes;
using test::TScriptedHost;
using test::UserClick;

class AdaptersDialogTest : public ::testing::Test {
protected:
    std::vector<std::string> Rows(const TAdaptersDialog& Dialog) {
        std::vector<std::string> Captions;
        for (int I = 0; I < Dialog.ListView.Count(); ++I) {
            Captions.push_back(Dialog.ListView.Item(I).Caption);
        }
        return Captions;
    }

    TScriptedHost Host;
    TRecordingMessageBoxes Boxes;
    TRecordedAdapterSource Source;
    TManualClock Clock;
};

// A Linux user knows a card as eth0 or wlan0: the name comes first, the
// hardware beside it (empty for a virtual card).
TEST_F(AdaptersDialogTest, ListsTheCardsByNameWithTheirDescription) {
    Source.Add("lo", "", 0);
    Source.Add("eth0", "Intel Corporation 82540EM Gigabit Ethernet Controller", 1000000000);
    TAdaptersDialog Dialog(Host, Boxes, Source, Clock);

    EXPECT_EQ(Dialog.Caption, "Network cards");
    std::vector<std::string> Columns;
    for (const TListColumn& Column : Dialog.ListView.Columns) {
        Columns.push_back(Column.Caption);
    }
    EXPECT_EQ(Columns,
              (std::vector<std::string>{"Name", "Description", "Link speed", "Receive", "Send"}));
    EXPECT_TRUE(Dialog.ListView.ShowColumnHeaders);
    EXPECT_TRUE(Dialog.ListView.Groups.empty());
    EXPECT_EQ(Dialog.btnRefresh.Caption, "&Refresh");
    EXPECT_EQ(Dialog.btnUseRate.Caption, "&Use current rate");
    EXPECT_EQ(Rows(Dialog), (std::vector<std::string>{"lo", "eth0"}));
    EXPECT_EQ(Dialog.ListView.Item(0).SubItems.at(TAdaptersDialog::colDescription), "");
    EXPECT_EQ(Dialog.ListView.Item(1).SubItems.at(TAdaptersDialog::colDescription),
              "Intel Corporation 82540EM Gigabit Ethernet Controller");
    EXPECT_EQ(Dialog.ListView.ItemIndex(), -1);
    EXPECT_FALSE(Dialog.btnOk.Enabled());
    EXPECT_FALSE(Dialog.btnUseRate.Enabled());
    EXPECT_EQ(Dialog.Card().Name, "") << "nothing selected: the empty record";
    EXPECT_FALSE(Dialog.Card().LinkSpeed.has_value());
}

TEST_F(AdaptersDialogTest, NoAdaptersLeaveOnlyRefreshAndCancel) {
    TAdaptersDialog Dialog(Host, Boxes, Source, Clock);
    EXPECT_EQ(Dialog.ListView.Count(), 0);
    EXPECT_FALSE(Dialog.btnOk.Enabled());
    Host.Expect<TAdaptersDialog>([&](TAdaptersDialog& D) {
        UserClick(Boxes, D.btnRefresh);
        EXPECT_EQ(D.ListView.Count(), 0);
        EXPECT_FALSE(D.btnOk.Enabled());
        UserClick(Boxes, D.btnOk);
        D.ListView.UserDblClick();
        EXPECT_EQ(D.ModalResult, TModalResult::None);
        UserClick(Boxes, D.btnCancel);
    });
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_EQ(Source.ListCalls, 2);
}

TEST_F(AdaptersDialogTest, EqualDescriptionsAreTwoRowsWithTheirOwnAdapters) {
    Source.Add("eth0", "Realtek USB GbE", 100000000);
    Source.Add("eth1", "Realtek USB GbE", 1000000000);
    TAdaptersDialog Dialog(Host, Boxes, Source, Clock);
    ASSERT_EQ(Rows(Dialog), (std::vector<std::string>{"eth0", "eth1"}));

    Dialog.ListView.UserSelect(0);
    EXPECT_EQ(Dialog.Card().Name, "eth0");
    EXPECT_EQ(Dialog.Card().LinkSpeed, 100000000u);
    Dialog.ListView.UserSelect(1);
    EXPECT_EQ(Dialog.Card().Name, "eth1");
    EXPECT_EQ(Dialog.Card().LinkSpeed, 1000000000u);
}

struct TRefreshCase {
    const char* Name;
    int Selected;      // row selected before Refresh; -1 none
    int AdaptersAfter; // adapters the system reports at Refresh
    int SelectedAfter; // row selected after Refresh
};

class AdaptersRefreshTest : public AdaptersDialogTest,
                            public ::testing::WithParamInterface<TRefreshCase> {};

TEST_P(AdaptersRefreshTest, RefreshKeepsThePositionWhileItExists) {
    const TRefreshCase& Case = GetParam();
    for (int I = 0; I < 3; ++I) {
        Source.Add("eth" + std::to_string(I), "Card " + std::to_string(I), 1000000000);
    }
    TAdaptersDialog Dialog(Host, Boxes, Source, Clock);
    Dialog.ListView.UserSelect(Case.Selected);

    // The system now reports the adapters in another order, maybe fewer or
    // more of them.
    Source.Adapters.clear();
    for (int I = 0; I < Case.AdaptersAfter; ++I) {
        Source.Add("new" + std::to_string(I), "New card " + std::to_string(I), 1000000000);
    }
    UserClick(Boxes, Dialog.btnRefresh);

    EXPECT_EQ(Dialog.ListView.Count(), Case.AdaptersAfter);
    EXPECT_EQ(Dialog.ListView.ItemIndex(), Case.SelectedAfter);
    EXPECT_EQ(Dialog.btnOk.Enabled(), Case.SelectedAfter >= 0);
    if (Case.SelectedAfter >= 0) {
        // The row, not the adapter: it now shows another adapter.
        EXPECT_EQ(Dialog.Card().Name, "new" + std::to_string(Case.SelectedAfter));
    }
}

INSTANTIATE_TEST_SUITE_P(Selections, AdaptersRefreshTest,
                         ::testing::Values(TRefreshCase{"SameCount", 2, 3, 2},
                                           TRefreshCase{"RowGone", 2, 2, -1},
                                           TRefreshCase{"MoreAdapters", 1, 5, 1},
                                           TRefreshCase{"NoneSelected", -1, 3, -1},
                                           TRefreshCase{"AllGone", 0, 0, -1}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(AdaptersDialogTest, OkFollowsTheSelection) {
    Source.Add("eth0", "A", 1000000000);
    Source.Add("eth1", "B", 100000000);
    TAdaptersDialog Dialog(Host, Boxes, Source, Clock);
    Dialog.ListView.UserSelect(0);
    EXPECT_TRUE(Dialog.btnOk.Enabled());
    Dialog.ListView.UserSelect(1);
    EXPECT_TRUE(Dialog.btnOk.Enabled());
    Dialog.ListView.UserSelect(-1);
    EXPECT_FALSE(Dialog.btnOk.Enabled());
}

TEST_F(AdaptersDialogTest, DoubleClickPicksTheSelectedRow) {
    Source.Add("eth0", "A", 10000000);
    Source.Add("eth1", "B", 100000000);
    TAdaptersDialog Dialog(Host, Boxes, Source, Clock);
    Host.Expect<TAdaptersDialog>([&](TAdaptersDialog& D) {
        D.ListView.UserDblClick();
        EXPECT_EQ(D.ModalResult, TModalResult::None) << "nothing selected: nothing happens";
        D.ListView.UserSelect(1);
        D.ListView.UserDblClick();
    });
    ASSERT_TRUE(Dialog.Execute());
    EXPECT_EQ(Dialog.Card().Description, "B");
    EXPECT_EQ(Dialog.Card().LinkSpeed, 100000000u);
}

// Each card's link speed shows beside its name, so that a card whose speed
// the system does not know is seen before it is chosen.
TEST_F(AdaptersDialogTest, LinkSpeedsShowBesideTheNames) {
    const struct {
        std::optional<std::uint64_t> Speed;
        const char* Text;
    } Cases[] = {
        {0, "unknown"},
        {TRecordedAdapterSource::UnknownSpeed, "unknown"},
        {10000000, "10 Mbps"},
        {54000000, "54 Mbps"},
        {1000000000, "1 Gbps"},
        {2500000000u, "2.5 Gbps"},
        {10000000000u, "10 Gbps"},
        {100000000000u, "100 Gbps"},
    };
    for (const auto& Case : Cases) {
        Source.Add("eth" + std::to_string(Source.Adapters.size()), "Card", Case.Speed);
    }
    TAdaptersDialog Dialog(Host, Boxes, Source, Clock);
    ASSERT_EQ(Dialog.ListView.Count(), static_cast<int>(std::size(Cases)));
    for (int I = 0; I < Dialog.ListView.Count(); ++I) {
        EXPECT_EQ(Dialog.ListView.Item(I).SubItems.at(TAdaptersDialog::colDescription), "Card");
        EXPECT_EQ(Dialog.ListView.Item(I).SubItems.at(TAdaptersDialog::colLinkSpeed),
                  Cases[I].Text);
    }
}

// OK on a card without a known link speed would replace the bandwidth with
// 0 bps: the dialog says so instead and stays open for another choice.
// A card whose link speed is unknown (or 0) cannot be taken by OK: taken
// as 0 bps it would wipe the bandwidth the user had. OK is disabled while
// it is selected and the line under the list says why; a double click does
// nothing, and the dialog stays for another choice.
TEST_F(AdaptersDialogTest, ACardWithoutKnownSpeedDisablesOkWithTheReasonShown) {
    for (const std::optional<std::uint64_t> Speed :
         {std::optional<std::uint64_t>{0}, TRecordedAdapterSource::UnknownSpeed}) {
        Source.Adapters.clear();
        Boxes.Messages.clear();
        Source.Add("lo", "lo", Speed);
        Source.Add("eth0", "Gigabit card", 1000000000);
        TAdaptersDialog Dialog(Host, Boxes, Source, Clock);
        Host.Expect<TAdaptersDialog>([&](TAdaptersDialog& D) {
            D.ListView.UserSelect(0);
            EXPECT_FALSE(D.btnOk.Enabled());
            EXPECT_EQ(D.lblRateTaken.Caption.rfind("The link speed of \"lo\" is not known: OK "
                                                   "cannot take it.",
                                                   0),
                      0u)
                << D.lblRateTaken.Caption;
            D.ListView.UserDblClick();
            EXPECT_EQ(D.ModalResult, TModalResult::None);
            EXPECT_TRUE(Boxes.Messages.empty());
            D.ListView.UserSelect(1);
            EXPECT_TRUE(D.btnOk.Enabled());
            EXPECT_EQ(D.lblRateTaken.Caption.find("not known"), std::string::npos);
            UserClick(Boxes, D.btnOk);
        });
        ASSERT_TRUE(Dialog.Execute());
        EXPECT_FALSE(Dialog.RateChosen());
        EXPECT_EQ(Dialog.Card().LinkSpeed, 1000000000u);
    }
}

// --- Live throughput ---------------------------------------------------------------

class AdapterRatesTest : public AdaptersDialogTest {
protected:
    std::vector<std::string> Rates(const TAdaptersDialog& Dialog, int Row) {
        const auto& Sub = Dialog.ListView.Item(Row).SubItems;
        return {Sub.at(TAdaptersDialog::colReceive), Sub.at(TAdaptersDialog::colSend)};
    }
    // A second passes and the counters read as given.
    void Tick(TAdaptersDialog& Dialog, double Seconds = 1) {
        Clock.Advance(Seconds);
        Dialog.tmrRates.OnTimer();
    }
};

TEST_F(AdapterRatesTest, RatesFollowTheCountersOnceASecond) {
    Source.Add("eth0", "Card", 1000000000);
    Source.Add("lo", "lo", 0);
    Source.Counters["eth0"] = {1000000, 5000};
    Source.Counters["lo"] = {0, 0};
    TAdaptersDialog Dialog(Host, Boxes, Source, Clock);
    EXPECT_EQ(Dialog.tmrRates.Interval, 1000);
    // One reading is no rate yet.
    EXPECT_EQ(Rates(Dialog, 0), (std::vector<std::string>{"", ""}));

    Source.Counters["eth0"] = {1000000 + 3 * 1048576, 5000 + 1536};
    Source.Counters["lo"] = {2048, 2048};
    Tick(Dialog);
    EXPECT_EQ(Rates(Dialog, 0), (std::vector<std::string>{"3 MB/s", "1.5 KB/s"}));
    EXPECT_EQ(Rates(Dialog, 1), (std::vector<std::string>{"2 KB/s", "2 KB/s"}));

    // The rate is over the time that really passed between the readings.
    Source.Counters["eth0"] = {1000000 + 4 * 1048576, 5000 + 1536};
    Tick(Dialog, 2);
    EXPECT_EQ(Rates(Dialog, 0), (std::vector<std::string>{"512 KB/s", "0 B/s"}));
}

// A counter that went backwards (it wrapped, or the card was reset) says
// nothing about the bytes moved: that interval reads 0, never a negative or
// enormous rate, and the next one is measured from the new reading.
TEST_F(AdapterRatesTest, ACounterThatGoesBackReadsZeroForThatSecond) {
    Source.Add("eth0", "Card", 1000000000);
    const struct {
        TCardCounters Reading;
        const char* Received;
        const char* Sent;
    } Series[] = {
        {{4294967000u, 18446744073709551000u}, "", ""},
        {{4294967295u, 18446744073709551615u}, "295 B/s", "615 B/s"},
        {{1024, 100}, "0 B/s", "0 B/s"}, // 32-bit wrap / 64-bit wrap
        {{3072, 1124}, "2 KB/s", "1 KB/s"},
        {{0, 0}, "0 B/s", "0 B/s"}, // the card was reset
        {{1048576, 0}, "1 MB/s", "0 B/s"},
    };
    Source.Counters["eth0"] = Series[0].Reading;
    TAdaptersDialog Dialog(Host, Boxes, Source, Clock);
    for (std::size_t I = 1; I < std::size(Series); ++I) {
        SCOPED_TRACE(I);
        Source.Counters["eth0"] = Series[I].Reading;
        Tick(Dialog);
        EXPECT_EQ(Rates(Dialog, 0), (std::vector<std::string>{Series[I].Received, Series[I].Sent}));
    }
}

// A card that disappears while the dialog is open loses its rates, and the
// current rate can no longer be taken from it; when it comes back it is
// measured afresh.
TEST_F(AdapterRatesTest, ACardThatDisappearsLosesItsRate) {
    Source.Add("usb0", "USB card", 100000000);
    Source.Counters["usb0"] = {0, 0};
    TAdaptersDialog Dialog(Host, Boxes, Source, Clock);
    Dialog.ListView.UserSelect(0);
    Source.Counters["usb0"] = {10240, 0};
    Tick(Dialog);
    EXPECT_EQ(Rates(Dialog, 0), (std::vector<std::string>{"10 KB/s", "0 B/s"}));
    EXPECT_TRUE(Dialog.btnUseRate.Enabled());

    Source.Counters.erase("usb0");
    Tick(Dialog);
    EXPECT_EQ(Rates(Dialog, 0), (std::vector<std::string>{"", ""}));
    EXPECT_FALSE(Dialog.btnUseRate.Enabled());
    UserClick(Boxes, Dialog.btnUseRate);
    EXPECT_EQ(Dialog.ModalResult, TModalResult::None);

    Source.Counters["usb0"] = {5, 5};
    Tick(Dialog);
    EXPECT_EQ(Rates(Dialog, 0), (std::vector<std::string>{"", ""}));
    Source.Counters["usb0"] = {5 + 2048, 5};
    Tick(Dialog);
    EXPECT_EQ(Rates(Dialog, 0), (std::vector<std::string>{"2 KB/s", "0 B/s"}));
}

// "Use current rate" takes the larger of the selected card's two rates as
// a transfer speed, also for a card whose link speed is unknown.
TEST_F(AdapterRatesTest, UseCurrentRateTakesTheLargerRate) {
    Source.Add("lo", "lo", 0);
    Source.Add("eth0", "Card", 1000000000);
    Source.Counters["lo"] = {0, 0};
    Source.Counters["eth0"] = {0, 0};
    TAdaptersDialog Dialog(Host, Boxes, Source, Clock);
    Host.Expect<TAdaptersDialog>([&](TAdaptersDialog& D) {
        D.ListView.UserSelect(0);
        EXPECT_FALSE(D.btnUseRate.Enabled()) << "no rate before the second reading";
        Source.Counters["lo"] = {1536 * 1024, 3 * 1048576};
        Source.Counters["eth0"] = {7 * 1048576, 0};
        Tick(D);
        EXPECT_TRUE(D.btnUseRate.Enabled());
        UserClick(Boxes, D.btnUseRate);
    });
    ASSERT_TRUE(Dialog.Execute());
    EXPECT_TRUE(Dialog.RateChosen());
    EXPECT_EQ(Dialog.Rate().Value, 3);
    EXPECT_EQ(Dialog.Rate().Unit, tuMBps);
    EXPECT_TRUE(Boxes.Messages.empty());
}

// With decimal units the rates count in steps of 1000, as every other
// figure of the program does then.
TEST_F(AdapterRatesTest, RatesFollowTheMultiples) {
    Source.Add("eth0", "Card", 1000000000);
    Source.Counters["eth0"] = {0, 0};
    TAdaptersDialog Dialog(Host, Boxes, Source, Clock, TMultiples::Decimal);
    Source.Counters["eth0"] = {3000000, 1500};
    Tick(Dialog);
    EXPECT_EQ(Rates(Dialog, 0), (std::vector<std::string>{"3 MB/s", "1.5 KB/s"}));
    Dialog.ListView.UserSelect(0);
    UserClick(Boxes, Dialog.btnUseRate);
    EXPECT_EQ(Dialog.Rate().Value, 3);
    EXPECT_EQ(Dialog.Rate().Unit, tuMBps);
}

// An idle card's rate is 0: taken, it would wipe the speed the user had.
// The dialog says so and stays open for another choice.
TEST_F(AdapterRatesTest, AnIdleCardsRateIsRefusedWithAMessage) {
    Source.Add("eth0", "Card", 1000000000);
    Source.Add("wlan0", "Wireless", 54000000);
    Source.Counters["eth0"] = {1000, 2000};
    Source.Counters["wlan0"] = {0, 0};
    TAdaptersDialog Dialog(Host, Boxes, Source, Clock);
    Host.Expect<TAdaptersDialog>([&](TAdaptersDialog& D) {
        Source.Counters["wlan0"] = {0, 2048};
        Tick(D);
        D.ListView.UserSelect(0);
        ASSERT_TRUE(D.btnUseRate.Enabled()) << "a rate of 0 is still a rate to show";
        UserClick(Boxes, D.btnUseRate);
        EXPECT_EQ(D.ModalResult, TModalResult::None);
        ASSERT_EQ(Boxes.Messages.size(), 1u);
        EXPECT_EQ(Boxes.Messages[0].Text, "The card \"eth0\" is not moving any data right now.");
        EXPECT_EQ(Boxes.Messages[0].Icon, TMsgIcon::Error);
        D.ListView.UserSelect(1);
        UserClick(Boxes, D.btnUseRate);
    });
    ASSERT_TRUE(Dialog.Execute());
    EXPECT_TRUE(Dialog.RateChosen());
    EXPECT_EQ(Dialog.RateBytesPerSecond(), 2048);
}

// Bursty traffic reads anything from nothing to the link's speed in one
// second: "Use current rate" takes the average of the last five seconds,
// and the line under the list shows the figure before it is taken.
TEST_F(AdapterRatesTest, UseCurrentRateTakesTheAverageOfTheLastSeconds) {
    Source.Add("eth0", "Card", 1000000000);
    Source.Counters["eth0"] = {0, 0};
    TAdaptersDialog Dialog(Host, Boxes, Source, Clock);
    Dialog.ListView.UserSelect(0);
    EXPECT_EQ(Dialog.lblRateTaken.Caption,
              "\"Use current rate\" waits for a second reading of the card.");
    const struct {
        std::uint64_t MovedMB; // in the second before the reading
        const char* Column;
        const char* Taken;
    } Seconds[] = {
        {5, "5 MB/s", "5 MB/s, the larger of its rates over the last second."},
        {0, "0 B/s", "2.5 MB/s, the larger of its rates over the last 2 seconds."},
        {0, "0 B/s", "1.67 MB/s, the larger of its rates over the last 3 seconds."},
        {5, "5 MB/s", "2.5 MB/s, the larger of its rates over the last 4 seconds."},
        {0, "0 B/s", "2 MB/s, the larger of its rates over the last 5 seconds."},
        // The first burst leaves the five seconds.
        {0, "0 B/s", "1 MB/s, the larger of its rates over the last 5 seconds."},
        // A timer's readings come a little early or late: still five.
        {0, "0 B/s", "1 MB/s, the larger of its rates over the last 5 seconds."},
        {0, "0 B/s", "1 MB/s, the larger of its rates over the last 5 seconds."},
    };
    const double Late[] = {1, 1, 1, 1, 1, 1, 0.98, 1.02};
    std::uint64_t Received = 0;
    for (std::size_t I = 0; I < std::size(Seconds); ++I) {
        const auto& Second = Seconds[I];
        SCOPED_TRACE(Second.Taken);
        Received += Second.MovedMB * 1048576;
        Source.Counters["eth0"] = {Received, 0};
        Tick(Dialog, Late[I]);
        EXPECT_EQ(Rates(Dialog, 0)[0], Second.Column);
        EXPECT_EQ(Dialog.lblRateTaken.Caption,
                  std::string("\"Use current rate\" takes ") + Second.Taken);
    }
    Received += 5 * 1048576;
    Source.Counters["eth0"] = {Received, 0};
    Tick(Dialog);
    UserClick(Boxes, Dialog.btnUseRate);
    EXPECT_EQ(Dialog.ModalResult, TModalResult::Ok);
    EXPECT_NEAR(Dialog.RateBytesPerSecond(), 1048576, 1);
}

} // namespace
} // namespace zovorad
