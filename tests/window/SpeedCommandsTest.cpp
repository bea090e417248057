// The main window's bandwidth and transfer speed commands with the real
// dialogs, a scripted user and recorded adapters.
#include "speedsources/AdaptersDlg.h"
#include "speedsources/MeasureDlg.h"
#include "speedsources/PresetsDlg.h"
#include "speedsources/ProtocolOverheadDlg.h"
#include "speedsources/RoundTripDlg.h"
#include "speedsources/SpeedSources.h"
#include "speedsources/TimeDlg.h"
#include "tests/speedsources/MeasureFakes.h"
#include "tests/speedsources/RecordedAdapters.h"
#include "tests/speedsources/RoundTripFakes.h"
#include "tests/support/TestSupport.h"
#include "tests/window/WindowTestSupport.h"
#include "window/EstimatorForm.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>

namespace zovorad {
namespace {

using test::Results;
using test::Snapshot;
using test::TFakeFactory;
using test::TFakeMeasureRunner;
using test::TFixedWidthMeasure;
using test::TManualClock;
using test::TPacedBody;
using test::TRecordedAdapterSource;
using test::TRecordingMessageBoxes;
using test::TScriptedHost;
using test::UserClick;

class SpeedCommandsTest : public ::testing::Test {
protected:
    // The user types Text into a field and leaves it.
    void Type(TNumericField& Field, const std::string& Text) {
        ASSERT_TRUE(Field.UserEdit(Text)) << Field.Name << " refused " << Text;
        Field.UserFinishEdit();
    }
    static std::string Unit(const TComboBox& List) {
        return List.ItemIndex() < 0 ? std::string() : List.Items()[List.ItemIndex()];
    }
    // The user sets an estimate up: 700 MB over 8 Mbps at 90 %, and a
    // transfer speed of 12.5 KB/s, with automatic conversion off so that the
    // bandwidth stays as typed.
    void TypeInputs() {
        Form.miConvertAutomatically.Click();
        Type(Form.edtDataSize, "700");
        Type(Form.edtBandwidth, "8");
        Type(Form.edtNetworkEfficiency, "90");
        Type(Form.edtTransferSpeed, "12.5");
    }

    TRecordingMessageBoxes Boxes;
    TFixedWidthMeasure Measure;
    TLocaleSeparators Locale{".", ","};
    TScriptedHost Host;
    TRecordedAdapterSource Adapters;
    TManualClock Clock;
    TFakeFactory Http;
    TFakeMeasureRunner Runner;
    test::TFakeProbe Probe;
    TSpeedSources Sources{{Host, Boxes, Locale, Adapters, Clock, Http, Probe, Runner}};
    TEstimatorServices Services{Boxes, Measure, Locale, Host, nullptr, &Sources};
    TEstimatorForm Form{Services};
};

// --- Cancel ------------------------------------------------------------------------

TEST_F(SpeedCommandsTest, CancellingAnyDialogChangesNothing) {
    Adapters.Add("eth0", "Card", 1000000000);
    TypeInputs();
    const std::string Before = Snapshot(Form);

    Host.Expect<TPresetsDialog>([&](TPresetsDialog& D) {
        D.ListView.UserSelect(51);
        UserClick(Boxes, D.btnCancel);
    });
    Form.miPresets.Click();
    Host.Expect<TAdaptersDialog>([&](TAdaptersDialog& D) {
        D.ListView.UserSelect(0);
        UserClick(Boxes, D.btnCancel);
    });
    Form.miAdapters.Click();
    Host.Expect<TTimeDialog>([&](TTimeDialog& D) {
        Type(D.edtDataSize, "5");
        Type(D.edtHours, "1");
        UserClick(Boxes, D.btnCancel);
    });
    Form.miTimetoSpeed.Click();

    EXPECT_EQ(Host.Shown, 3);
    EXPECT_EQ(Snapshot(Form), Before);
    EXPECT_TRUE(Boxes.Messages.empty());
}

// --- Presets -----------------------------------------------------------------------

struct TPresetCase {
    int Row;
    const char* Text;
    const char* Unit;
    int Decimals;
    const char* Speed; // the actual speed for 700 MB at 90 %
};

class PresetCommandTest : public SpeedCommandsTest,
                          public ::testing::WithParamInterface<TPresetCase> {};

TEST_P(PresetCommandTest, APresetSetsValueUnitAndDecimals) {
    TypeInputs();
    const std::string Speed = Form.edtTransferSpeed.Text();
    Host.Expect<TPresetsDialog>([&](TPresetsDialog& D) {
        D.ListView.UserSelect(GetParam().Row);
        UserClick(Boxes, D.btnOk);
    });
    Form.miPresets.Click();

    EXPECT_EQ(Form.edtBandwidth.Text(), GetParam().Text);
    EXPECT_EQ(Unit(Form.cbBandwidthUnit), GetParam().Unit);
    EXPECT_EQ(Form.edtBandwidth.Decimals(), GetParam().Decimals);
    EXPECT_EQ(Form.edtActualSpeed.Text(), GetParam().Speed) << "recalculated";
    EXPECT_EQ(Form.edtTransferSpeed.Text(), Speed);
    EXPECT_EQ(Form.edtNetworkEfficiency.Value(), 90);
    EXPECT_FALSE(Form.miConvertAutomatically.Checked());
}

// Actual speed = bandwidth x 1024^unit / 8 x 0.9 bytes per second.
INSTANTIATE_TEST_SUITE_P(Rows, PresetCommandTest,
                         ::testing::Values(
                             // 0.11 Kbps: 12.672 B/s
                             TPresetCase{0, "0.11", "Kbps", 2, "12.67 B/s"},
                             // 1.544 Mbps: 182,137.65 B/s = 177.87 KB/s
                             TPresetCase{40, "1.544", "Mbps", 3, "177.87 KB/s"},
                             // 1 Gbps: 120,795,955.2 B/s = 115.2 MB/s
                             TPresetCase{51, "1.000", "Gbps", 3, "115.2 MB/s"},
                             // the index counts across the groups
                             TPresetCase{66, "256.00", "Kbps", 2, "28.8 KB/s"}));

// --- Network cards -------------------------------------------------------------------

struct TCardCase {
    std::uint64_t Speed;
    const char* Text;
    const char* Unit;
    int Decimals;
};

class CardCommandTest : public SpeedCommandsTest,
                        public ::testing::WithParamInterface<TCardCase> {};

TEST_P(CardCommandTest, TheLinkSpeedBecomesTheBandwidthInStepsOf1000) {
    Adapters.Add("lo", "lo", 0);
    Adapters.Add("eth0", "Card", GetParam().Speed);
    TypeInputs();
    Host.Expect<TAdaptersDialog>([&](TAdaptersDialog& D) {
        D.ListView.UserSelect(1);
        UserClick(Boxes, D.btnOk);
    });
    Form.miAdapters.Click();

    EXPECT_EQ(Form.edtBandwidth.Text(), GetParam().Text);
    EXPECT_EQ(Unit(Form.cbBandwidthUnit), GetParam().Unit);
    EXPECT_EQ(Form.edtBandwidth.Decimals(), GetParam().Decimals);
    EXPECT_EQ(Form.edtTransferSpeed.Text(), "12.50");
    EXPECT_EQ(Form.edtNetworkEfficiency.Value(), 90);
    EXPECT_NE(Form.edtActualSpeed.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Speeds, CardCommandTest,
                         ::testing::Values(TCardCase{10000000, "10.000", "Mbps", 3},
                                           TCardCase{100000000, "100.000", "Mbps", 3},
                                           TCardCase{1000000000, "1.000", "Gbps", 3},
                                           TCardCase{54000000, "54.000", "Mbps", 3},
                                           TCardCase{4294967295u, "4.295", "Gbps", 3},
                                           // beyond 32 bits
                                           TCardCase{10000000000u, "10.000", "Gbps", 3},
                                           TCardCase{25000000000u, "25.000", "Gbps", 3},
                                           TCardCase{100000000000u, "100.000", "Gbps", 3},
                                           TCardCase{400000000000u, "400.000", "Gbps", 3}),
                         [](const auto& Info) { return std::to_string(Info.param.Speed); });

// A card whose link speed is not known (loopback, a virtual card, a card
// without interface row) leaves the bandwidth as the user had it.
TEST_F(SpeedCommandsTest, ACardWithoutKnownSpeedLeavesTheBandwidth) {
    Adapters.Add("lo", "lo", 0);
    Adapters.Add("veth0", "veth0", TRecordedAdapterSource::UnknownSpeed);
    TypeInputs();
    const std::string Before = Snapshot(Form);
    for (int Row : {0, 1}) {
        Host.Expect<TAdaptersDialog>([&, Row](TAdaptersDialog& D) {
            D.ListView.UserSelect(Row);
            EXPECT_FALSE(D.btnOk.Enabled());
            D.ListView.UserDblClick();
            EXPECT_EQ(D.ModalResult, TModalResult::None);
            UserClick(Boxes, D.btnCancel);
        });
        Form.miAdapters.Click();
    }
    EXPECT_EQ(Snapshot(Form), Before);
    EXPECT_TRUE(Boxes.Messages.empty());
}

// "Use current rate" puts the card's present pace into the transfer speed,
// as "Time to speed..." puts its result, and the converter follows.
TEST_F(SpeedCommandsTest, UseCurrentRateSetsTheTransferSpeed) {
    Adapters.Add("lo", "lo", 0);
    Adapters.Counters["lo"] = {0, 0};
    Type(Form.edtBandwidth, "8");
    Host.Expect<TAdaptersDialog>([&](TAdaptersDialog& D) {
        D.ListView.UserSelect(0);
        Adapters.Counters["lo"] = {5 * 1048576 + 262144, 1024};
        Clock.Advance(1);
        D.tmrRates.OnTimer();
        UserClick(Boxes, D.btnUseRate);
    });
    Form.miAdapters.Click();

    EXPECT_EQ(Form.edtTransferSpeed.Text(), "5.250");
    EXPECT_EQ(Unit(Form.cbTransferUnit), "MB/s");
    // Converted at once (the default): 5.25 MB/s is 42 Mbps.
    EXPECT_EQ(Form.edtBandwidth.Text(), "42.000");
    EXPECT_EQ(Unit(Form.cbBandwidthUnit), "Mbps");
    EXPECT_EQ(Form.edtNetworkEfficiency.Value(), 100);
    EXPECT_TRUE(Boxes.Messages.empty());
}

// An idle card gives no speed: the message is told and the user's speed
// stays as it was.
TEST_F(SpeedCommandsTest, UseCurrentRateOfAnIdleCardKeepsTheSpeed) {
    Adapters.Add("eth0", "Card", 1000000000);
    Adapters.Counters["eth0"] = {4096, 4096};
    Type(Form.edtTransferSpeed, "2");
    const std::string Before = Snapshot(Form);
    Host.Expect<TAdaptersDialog>([&](TAdaptersDialog& D) {
        D.ListView.UserSelect(0);
        Clock.Advance(1);
        D.tmrRates.OnTimer();
        UserClick(Boxes, D.btnUseRate);
        EXPECT_EQ(D.ModalResult, TModalResult::None);
        UserClick(Boxes, D.btnCancel);
    });
    Form.miAdapters.Click();
    EXPECT_EQ(Snapshot(Form), Before);
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0].Text, "The card \"eth0\" is not moving any data right now.");
}

// With "Decimal units" checked the cards dialog shows its rates in steps of
// 1000, as the window does.
TEST_F(SpeedCommandsTest, TheCardsRatesFollowDecimalUnits) {
    Adapters.Add("eth0", "Card", 1000000000);
    Adapters.Counters["eth0"] = {0, 0};
    Form.chkDecimalUnits.UserClick();
    Host.Expect<TAdaptersDialog>([&](TAdaptersDialog& D) {
        Adapters.Counters["eth0"] = {2500000, 0};
        Clock.Advance(1);
        D.tmrRates.OnTimer();
        EXPECT_EQ(D.ListView.Item(0).SubItems.at(TAdaptersDialog::colReceive), "2.5 MB/s");
        UserClick(Boxes, D.btnCancel);
    });
    Form.miAdapters.Click();
}

// --- Measured download ---------------------------------------------------------------

TEST_F(SpeedCommandsTest, AMeasuredDownloadSetsTheTransferSpeedAndTheBandwidthFollows) {
    Type(Form.edtDataSize, "700");
    // Nine chunks of 1728 KiB a quarter second apart: the 13.5 MiB after
    // the first one over 2 s.
    Http.Log.GetAnswer = TPacedBody{Clock, 0.3, 1728 * 1024, 0.25, 9, {}};
    Host.Expect<TMeasureDialog>([&](TMeasureDialog& D) {
        D.edtUrl.UserEdit("example.com/test.bin");
        UserClick(Boxes, D.btnOk);
    });
    Form.miMeasureSpeed.Click();

    EXPECT_EQ(Form.edtTransferSpeed.Text(), "6.750");
    EXPECT_EQ(Unit(Form.cbTransferUnit), "MB/s");
    EXPECT_EQ(Form.edtBandwidth.Text(), "54.000");
    EXPECT_EQ(Unit(Form.cbBandwidthUnit), "Mbps");
    EXPECT_EQ(Form.edtNetworkEfficiency.Value(), 100);
    EXPECT_EQ(Form.edtActualSpeed.Text(), "6.75 MB/s");
    EXPECT_TRUE(Boxes.Messages.empty());
}

// With decimal units on, the measured pace is written in powers of 1000:
// 13.5 MiB over 2 s is 7,077,888 bytes a second, 7.078 MB/s and not the
// binary 6.750 read as millions of bytes.
TEST_F(SpeedCommandsTest, AMeasuredDownloadIsWrittenInTheMultiplesInForce) {
    Form.chkDecimalUnits.UserClick();
    Http.Log.GetAnswer = TPacedBody{Clock, 0.3, 1728 * 1024, 0.25, 9, {}};
    Host.Expect<TMeasureDialog>([&](TMeasureDialog& D) {
        D.edtUrl.UserEdit("example.com/test.bin");
        UserClick(Boxes, D.btnOk);
    });
    Form.miMeasureSpeed.Click();

    // 7.077888 MB/s, shown with the three decimals of MB/s; the bandwidth
    // carries the measured speed itself, with the decimals it needs.
    EXPECT_EQ(Form.edtTransferSpeed.Text(), "7.078");
    EXPECT_EQ(Unit(Form.cbTransferUnit), "MB/s");
    EXPECT_EQ(Form.edtBandwidth.Text(), "56.623104");
    EXPECT_EQ(Unit(Form.cbBandwidthUnit), "Mbps");
    EXPECT_TRUE(Boxes.Messages.empty());
}

TEST_F(SpeedCommandsTest, AFailedOrCancelledMeasurementChangesNothing) {
    TypeInputs();
    const std::string Before = Snapshot(Form);
    Http.Log.GetAnswer = [](const std::string&, IHttpBodySink&,
                            const std::atomic<bool>*) -> TGetResult {
        throw EHttpError("HTTP/1.1 404 Not Found", 404);
    };
    Host.Expect<TMeasureDialog>([&](TMeasureDialog& D) {
        D.edtUrl.UserEdit("example.com/missing");
        UserClick(Boxes, D.btnOk);
        EXPECT_EQ(D.ModalResult, TModalResult::None);
        UserClick(Boxes, D.btnCancel);
    });
    Form.miMeasureSpeed.Click();
    EXPECT_EQ(Snapshot(Form), Before);
    EXPECT_EQ(Boxes.Messages.size(), 1u);
}

// --- Protocol overhead --------------------------------------------------------------

// OK puts the link's share in whole percent into the efficiency, which
// recalculates; Cancel changes nothing. The dialog opens with the link that
// OK took last, which joins the stored choices.
TEST_F(SpeedCommandsTest, TheProtocolOverheadSetsTheEfficiency) {
    TypeInputs();
    const std::string Before = Snapshot(Form);
    Host.Expect<TProtocolOverheadDialog>([&](TProtocolOverheadDialog& D) {
        D.cbIpVersion.UserSelect(1);
        UserClick(Boxes, D.btnCancel);
    });
    Form.miProtocolOverhead.Click();
    EXPECT_EQ(Snapshot(Form), Before);

    const struct {
        int IpVersion;
        bool Timestamps;
        const char* Shown;
        int Percent;
    } Cases[] = {{0, true, "94.15 %", 94}, {0, false, "94.93 %", 95}, {1, true, "92.85 %", 93}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Shown);
        Host.Expect<TProtocolOverheadDialog>([&](TProtocolOverheadDialog& D) {
            D.cbIpVersion.UserSelect(Case.IpVersion);
            if (D.chkTcpTimestamps.Checked() != Case.Timestamps) {
                D.chkTcpTimestamps.UserClick();
            }
            EXPECT_EQ(D.lblEfficiency.Caption, Case.Shown);
            UserClick(Boxes, D.btnOk);
        });
        Form.miProtocolOverhead.Click();
        EXPECT_EQ(Form.edtNetworkEfficiency.Text(), std::to_string(Case.Percent));
        EXPECT_EQ(Form.btn95.Enabled(), Case.Percent != 95);
    }
    // 8 Mbps at 93 %: 1,048,576 x 0.93 bytes a second.
    EXPECT_EQ(Form.edtActualSpeed.Text(), "952.32 KB/s");
    EXPECT_TRUE(Boxes.Messages.empty());

    // A jumbo frame over IPv6; Cancel afterwards keeps it as it was.
    Host.Expect<TProtocolOverheadDialog>([&](TProtocolOverheadDialog& D) {
        EXPECT_EQ(D.cbIpVersion.ItemIndex(), 1);
        EXPECT_TRUE(D.chkTcpTimestamps.Checked());
        D.edtMtu.UserEdit("9000");
        D.cbTunnel.UserSelect(1);
        UserClick(Boxes, D.btnOk);
    });
    Form.miProtocolOverhead.Click();
    Host.Expect<TProtocolOverheadDialog>([&](TProtocolOverheadDialog& D) {
        EXPECT_EQ(D.edtMtu.Text(), "9000");
        EXPECT_EQ(D.cbTunnel.ItemIndex(), 1);
        D.edtMtu.UserEdit("1280");
        UserClick(Boxes, D.btnCancel);
    });
    Form.miProtocolOverhead.Click();
    EXPECT_EQ(Form.Choices().LinkFraming, "9000 6 1 1");
    for (const char* Damaged : {"", "9000", "9000 5 1 1", "70000 4 1 0", "1500 4 2 0", "1500 4 1 9",
                                "1500 4 1 0 x"}) {
        EXPECT_EQ(LinkFramingFromText(Damaged), std::nullopt) << Damaged;
    }
}

// Within a run the dialog opens with the last address sent and the last
// seconds; the seconds join the stored choices, the address never does.
// The measuring window counts in the multiples in force.
TEST_F(SpeedCommandsTest, TheMeasuringDialogOpensWithTheLastAddressAndSeconds) {
    Http.Log.GetAnswer = TPacedBody{Clock, 0.3, 1536 * 1024, 0.25, 9, {}};
    std::vector<std::string> Offered;
    const auto Open = [&](const std::string& Address, const std::string& Seconds) {
        Host.Expect<TMeasureDialog>([&](TMeasureDialog& D) {
            Offered.push_back(D.edtUrl.Text() + "|" + D.edtSeconds.Text());
            D.edtUrl.UserEdit(Address);
            ASSERT_TRUE(D.edtSeconds.UserEdit(Seconds));
            D.edtSeconds.UserFinishEdit();
            UserClick(Boxes, D.btnOk);
        });
        Form.miMeasureSpeed.Click();
    };
    Open("https://alice:s3cret@example.com/test.bin", "20");
    Form.chkDecimalUnits.UserClick();
    Open("example.com/test.bin", "30");
    EXPECT_EQ(Offered,
              (std::vector<std::string>{"|10", "https://alice:s3cret@example.com/test.bin|20"}));
    EXPECT_EQ(Runner.LastMultiples, TMultiples::Decimal);
    TChoices Expected;
    Expected.DecimalUnits = true;
    Expected.MeasureSeconds = 30;
    EXPECT_EQ(Form.Choices(), Expected);
}

// --- Round trips -------------------------------------------------------------------

// The download's handshake took one round trip: it becomes the round trip.
// A download that cannot tell it (through a proxy, after a redirect)
// leaves the round trip as it was.
TEST_F(SpeedCommandsTest, AMeasuredDownloadSetsTheRoundTripFromItsHandshake) {
    Type(Form.Details.edtRoundTrip, "80");
    for (const std::optional<double> Handshake :
         {std::optional<double>(0.02134), std::optional<double>()}) {
        SCOPED_TRACE(Handshake ? "known" : "unknown");
        Http.Log.GetAnswer = [&, Handshake](const std::string& Url, IHttpBodySink& Sink,
                                            const std::atomic<bool>* Cancel) {
            TGetResult Result = TPacedBody{Clock, 0.3, 1728 * 1024, 0.25, 9, {}}(Url, Sink, Cancel);
            Result.HandshakeSeconds = Handshake;
            return Result;
        };
        Host.Expect<TMeasureDialog>([&](TMeasureDialog& D) {
            D.edtUrl.UserEdit("example.com/test.bin");
            UserClick(Boxes, D.btnOk);
        });
        Form.miMeasureSpeed.Click();
        EXPECT_EQ(Form.edtTransferSpeed.Text(), "6.750");
        EXPECT_EQ(Form.Details.edtRoundTrip.Text(), "21.34");
    }
}

// "Measure..." beside the round trip: the median of the handshakes in
// milliseconds; a failed or cancelled measurement changes nothing.
TEST_F(SpeedCommandsTest, TheRoundTripButtonSetsTheMedianHandshake) {
    Type(Form.Details.edtRoundTrip, "80");
    Probe.Answers = {test::TFakeProbe::Fails(TProbeFailure::Refused, "Refused.")};
    Host.Expect<TRoundTripDialog>([&](TRoundTripDialog& D) {
        D.edtHost.UserEdit("backup.example");
        UserClick(Boxes, D.btnOk);
        EXPECT_EQ(D.ModalResult, TModalResult::None);
        UserClick(Boxes, D.btnCancel);
    });
    UserClick(Boxes, Form.Details.btnMeasureRoundTrip);
    EXPECT_EQ(Form.Details.edtRoundTrip.Text(), "80.0");
    EXPECT_EQ(Boxes.Messages.size(), 1u);

    // A distant host: five handshakes fill the second.
    Probe.Answers = {test::TFakeProbe::Took(0.2412), test::TFakeProbe::Took(0.2398),
                     test::TFakeProbe::Took(0.4), test::TFakeProbe::Took(0.2405),
                     test::TFakeProbe::Took(0.2401)};
    Host.Expect<TRoundTripDialog>([&](TRoundTripDialog& D) {
        D.edtHost.UserEdit("backup.example");
        UserClick(Boxes, D.btnOk);
    });
    UserClick(Boxes, Form.Details.btnMeasureRoundTrip);
    EXPECT_EQ(Form.Details.edtRoundTrip.Text(), "240.5");
    EXPECT_EQ(Probe.Calls.size(), 6u);

    // The next opening offers the host measured last.
    Host.Expect<TRoundTripDialog>([&](TRoundTripDialog& D) {
        EXPECT_EQ(D.edtHost.Text(), "backup.example");
        UserClick(Boxes, D.btnCancel);
    });
    UserClick(Boxes, Form.Details.btnMeasureRoundTrip);
}

// --- Time to speed -----------------------------------------------------------------

TEST_F(SpeedCommandsTest, TheTimeDialogOpensWithTheEstimatorsSize) {
    Type(Form.edtDataSize, "4.7");
    Form.cbSizeUnit.UserSelect(suGigabytes);
    Host.Expect<TTimeDialog>([&](TTimeDialog& D) {
        EXPECT_EQ(D.edtDataSize.Value(), 4.7L);
        EXPECT_EQ(D.cbSizeUnit.ItemIndex(), suGigabytes);
        EXPECT_FALSE(D.chkUseNewSize.Enabled());
        UserClick(Boxes, D.btnCancel);
    });
    Form.miTimetoSpeed.Click();
    EXPECT_EQ(Host.Shown, 1);
}

TEST_F(SpeedCommandsTest, WithAutomaticConversionTheBandwidthFollows) {
    // Defaults: convert automatically, the same multiple, maximum efficiency.
    Type(Form.edtDataSize, "4.7");
    Form.cbSizeUnit.UserSelect(suGigabytes);
    Type(Form.edtBandwidth, "100");
    Host.Expect<TTimeDialog>([&](TTimeDialog& D) {
        Type(D.edtHours, "1");
        UserClick(Boxes, D.btnOk);
    });
    Form.miTimetoSpeed.Click();

    // 5046586573 bytes in 3600 s: 1.33689 MB/s, shown with the three
    // decimals of MB/s; the bandwidth is that speed times 8, used as
    // computed and shown with the decimals of Mbps.
    EXPECT_EQ(Form.edtTransferSpeed.Text(), "1.337");
    EXPECT_EQ(Unit(Form.cbTransferUnit), "MB/s");
    EXPECT_EQ(Form.edtBandwidth.Text(), "10.695");
    EXPECT_EQ(Unit(Form.cbBandwidthUnit), "Mbps");
    EXPECT_EQ(Form.edtNetworkEfficiency.Value(), 100);
    EXPECT_EQ(Form.edtDataSize.Text(), "4.70") << "the size was not changed in the dialog";
    EXPECT_EQ(Unit(Form.cbSizeUnit), "GB");
    EXPECT_EQ(Form.edtActualSpeed.Text(), "1.34 MB/s") << "recalculated at 100 %";
}

TEST_F(SpeedCommandsTest, WithoutAutomaticConversionOnlyTheSpeedChanges) {
    TypeInputs();
    Type(Form.edtTransferSpeed, "0");
    ASSERT_FALSE(Form.miConvertToBandwidth.Enabled());
    Host.Expect<TTimeDialog>([&](TTimeDialog& D) {
        Type(D.edtMinutes, "11");
        Type(D.edtSeconds, "40");
        UserClick(Boxes, D.btnOk);
    });
    Form.miTimetoSpeed.Click();

    EXPECT_EQ(Form.edtTransferSpeed.Text(), "1.000"); // 700 MB in 700 s
    EXPECT_EQ(Unit(Form.cbTransferUnit), "MB/s");
    EXPECT_TRUE(Form.miConvertToBandwidth.Enabled());
    EXPECT_EQ(Form.edtBandwidth.Text(), "8.000");
    EXPECT_EQ(Form.edtNetworkEfficiency.Value(), 90);
}

struct TTimeBackCase {
    const char* Name;
    const char* Size;
    TSizeUnit SizeUnit;
    TListed<TNumericField> TTimeDialog::*Field; // the dialog's time field given Count
    const char* Count;
    const char* Speed;     // the transfer speed field afterwards
    const char* Bandwidth; // the bandwidth field afterwards
    const char* Eta;       // long form; the short form reads the same
    const char* ShortEta;  // nullptr: as the long form
};
void PrintTo(const TTimeBackCase& C, std::ostream* Os) {
    *Os << C.Name;
}

class TimeBackTest : public SpeedCommandsTest,
                     public ::testing::WithParamInterface<std::tuple<TTimeBackCase, bool>> {};

// The speed of a size over a time is used as computed, not as the field's
// decimals show it, so the estimate gives the time back: 700 MB in one day
// reads one day, not 23 hours, 59 minutes and 21 seconds. (The dialog's
// year is the calendar's, the estimate's 365 days.)
TEST_P(TimeBackTest, TheEstimateOfTheComputedSpeedIsTheTimeGiven) {
    const auto& [C, Decimal] = GetParam();
    if (Decimal) {
        Form.chkDecimalUnits.UserClick();
    }
    Type(Form.edtDataSize, C.Size);
    Form.cbSizeUnit.UserSelect(C.SizeUnit);
    Type(Form.edtBandwidth, "8");
    Host.Expect<TTimeDialog>([&](TTimeDialog& D) {
        Type(D.*C.Field, C.Count);
        UserClick(Boxes, D.btnOk);
    });
    Form.miTimetoSpeed.Click();

    if (!Decimal) {
        EXPECT_EQ(Form.edtTransferSpeed.Text(), C.Speed);
        EXPECT_EQ(Form.edtBandwidth.Text(), C.Bandwidth);
    }
    EXPECT_EQ(Form.edtEstimatedTime.Text(), C.Eta);
    Form.btnEta.Click();
    EXPECT_EQ(Form.edtEstimatedTime.Text(), C.ShortEta ? C.ShortEta : C.Eta);
    EXPECT_TRUE(Boxes.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeBackTest,
    ::testing::Combine(
        ::testing::Values(TTimeBackCase{"OneDay", "700", suMegabytes, &TTimeDialog::edtDays, "1",
                                        "8.30", "66.37", "1 day", nullptr},
                          TTimeBackCase{"TenMinutes", "700", suMegabytes, &TTimeDialog::edtMinutes,
                                        "10", "1.167", "9.333", "10 minutes", nullptr},
                          TTimeBackCase{"OneWeek", "4.7", suGigabytes, &TTimeDialog::edtWeeks, "1",
                                        "8.15", "65.19", "1 week", "7 days"},
                          TTimeBackCase{"OneYear", "700", suMegabytes, &TTimeDialog::edtYears, "1",
                                        "23", "186", "1 year, 5 hours, 48 minutes, 46 seconds",
                                        "365 days, 5 hours, 48 minutes, 46 seconds"}),
        ::testing::Bool()),
    [](const auto& Info) {
        return std::string(std::get<0>(Info.param).Name) +
               (std::get<1>(Info.param) ? "Decimal" : "Binary");
    });

// Taking 1 EB into a window that showed 700 MB passes through 700 EB on
// the way (the new unit with the old number), which is out of range; only
// the final inputs count, and they are fine.
TEST_F(SpeedCommandsTest, NoRangeMessageWhenOnlyAStepOnTheWayIsOutOfRange) {
    Type(Form.edtDataSize, "700");
    Type(Form.edtBandwidth, "8");
    Host.Expect<TTimeDialog>([&](TTimeDialog& D) {
        D.cbSizeUnit.UserSelect(suExabytes);
        Type(D.edtDataSize, "1");
        Type(D.edtSeconds, "1");
        UserClick(Boxes, D.btnOk);
    });
    Form.miTimetoSpeed.Click();

    EXPECT_TRUE(Boxes.Messages.empty());
    EXPECT_EQ(Form.edtDataSize.Text(), "1.00");
    EXPECT_EQ(Unit(Form.cbSizeUnit), "EB");
    EXPECT_EQ(Form.edtTransferSpeed.Text(), "1048576.000");
    EXPECT_EQ(Unit(Form.cbTransferUnit), "TB/s");
    EXPECT_EQ(Form.edtBandwidth.Text(), "8388608.000");
    EXPECT_EQ(Unit(Form.cbBandwidthUnit), "Tbps");
    EXPECT_EQ(Results(Form), (test::TResults{"1048576 TB/s", "1,152,921,504,606,846,976 Bytes",
                                             "1 EB", "1 second", ""}));
}

struct TDecimalsCase {
    const char* Name;
    const char* UnitBefore; // the transfer unit the user had chosen
    const char* Size;
    TSizeUnit SizeUnit;
    const char* Years;
    const char* Hours;
    const char* Shown;
    const char* UnitAfter;
};

class TimeDecimalsTest : public SpeedCommandsTest,
                         public ::testing::WithParamInterface<TDecimalsCase> {};

TEST_P(TimeDecimalsTest, TheSpeedShowsWithTheDecimalsOfItsUnit) {
    const TDecimalsCase& Case = GetParam();
    Form.miConvertAutomatically.Click();
    for (int I = 0; I < static_cast<int>(Form.cbTransferUnit.Items().size()); ++I) {
        if (Form.cbTransferUnit.Items()[I] == Case.UnitBefore) {
            Form.cbTransferUnit.UserSelect(I);
        }
    }
    Type(Form.edtDataSize, Case.Size);
    Form.cbSizeUnit.UserSelect(Case.SizeUnit);
    Host.Expect<TTimeDialog>([&](TTimeDialog& D) {
        Type(D.edtYears, Case.Years);
        Type(D.edtHours, Case.Hours);
        UserClick(Boxes, D.btnOk);
    });
    Form.miTimetoSpeed.Click();

    EXPECT_EQ(Form.edtTransferSpeed.Text(), Case.Shown);
    EXPECT_EQ(Unit(Form.cbTransferUnit), Case.UnitAfter);
    EXPECT_EQ(Form.edtTransferSpeed.Decimals(),
              TransferDecimals(Form.cbTransferUnit.ItemIndex()));
}

INSTANTIATE_TEST_SUITE_P(
    Units, TimeDecimalsTest,
    ::testing::Values(
        // Whole B/s before: the MB/s speed keeps its decimals.
        TDecimalsCase{"FromBytesToMegabytes", "B/s", "4.7", suGigabytes, "0", "1", "1.337", "MB/s"},
        TDecimalsCase{"FromKilobytesToKilobytes", "KB/s", "1", suGigabytes, "0", "1", "291.27",
                      "KB/s"},
        // 1 GB a year is 34.03 B/s; B/s shows whole numbers.
        TDecimalsCase{"FromMegabytesToBytes", "MB/s", "1", suGigabytes, "1", "0", "34", "B/s"},
        TDecimalsCase{"FromTerabytesToGigabytes", "TB/s", "7200", suGigabytes, "0", "1", "2.000",
                      "GB/s"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SpeedCommandsTest, TheNewSizeIsTakenOnlyWhenAskedFor) {
    for (const bool Keep : {true, false}) {
        SCOPED_TRACE(Keep ? "use new size" : "keep old size");
        Type(Form.edtDataSize, "700");
        Form.cbSizeUnit.UserSelect(suMegabytes);
        Host.Expect<TTimeDialog>([&](TTimeDialog& D) {
            D.cbSizeUnit.UserSelect(suBytes);
            Type(D.edtDataSize, "1536");
            if (!Keep) {
                D.chkUseNewSize.UserClick();
            }
            Type(D.edtSeconds, "2");
            UserClick(Boxes, D.btnOk);
        });
        Form.miTimetoSpeed.Click();

        if (Keep) {
            EXPECT_EQ(Unit(Form.cbSizeUnit), "B");
            EXPECT_EQ(Form.edtDataSize.Decimals(), 0);
            EXPECT_EQ(Form.edtDataSize.Text(), "1536");
        } else {
            EXPECT_EQ(Unit(Form.cbSizeUnit), "MB");
            EXPECT_EQ(Form.edtDataSize.Text(), "700.00");
        }
        EXPECT_EQ(Form.edtTransferSpeed.Text(), "768"); // 1536 B in 2 s
        EXPECT_EQ(Unit(Form.cbTransferUnit), "B/s");
    }
}

// One byte a year, 0.00000003 B/s, shows as 0 B/s but is used as computed:
// the conversion stays available. (The dialog takes no size of 0.)
TEST_F(SpeedCommandsTest, ASpeedTooSmallToShowIsUsedAsComputed) {
    Form.miConvertAutomatically.Click();
    Type(Form.edtDataSize, "1");
    Form.cbSizeUnit.UserSelect(suBytes);
    Host.Expect<TTimeDialog>([&](TTimeDialog& D) {
        Type(D.edtYears, "1");
        UserClick(Boxes, D.btnOk);
    });
    Form.miTimetoSpeed.Click();
    EXPECT_EQ(Form.edtTransferSpeed.Text(), "0");
    EXPECT_EQ(Form.edtTransferSpeed.Value(), 1.0L / 31556926);
    EXPECT_TRUE(Form.miConvertToBandwidth.Enabled());
}

TEST_F(SpeedCommandsTest, ARangeErrorInTheDialogIsTheDialogsOwn) {
    TypeInputs();
    const std::string Before = Snapshot(Form);
    Host.Expect<TTimeDialog>([&](TTimeDialog& D) {
        D.cbSizeUnit.UserSelect(suExabytes);
        Type(D.edtDataSize, "10");
        Type(D.edtSeconds, "1");
        UserClick(Boxes, D.btnOk);
        UserClick(Boxes, D.btnCancel);
    });
    Form.miTimetoSpeed.Click();

    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0].Text, TTimeDialog::RangeErrorText);
    EXPECT_EQ(Snapshot(Form), Before);
}

// --- Decimal units -----------------------------------------------------------------

TEST_F(SpeedCommandsTest, AGigabitCardOrPresetCarriesTenToTheNinthBitsInDecimalUnits) {
    Adapters.Add("eth0", "Card", 1000000000);
    // "Ethernet 1000BASE-T" is row 51 of the presets.
    const std::function<void()> Commands[] = {
        [&] {
            Host.Expect<TAdaptersDialog>([&](TAdaptersDialog& D) {
                D.ListView.UserSelect(0);
                UserClick(Boxes, D.btnOk);
            });
            Form.miAdapters.Click();
        },
        [&] {
            Host.Expect<TPresetsDialog>([&](TPresetsDialog& D) {
                D.ListView.UserSelect(51);
                UserClick(Boxes, D.btnOk);
            });
            Form.miPresets.Click();
        },
    };
    Form.chkDecimalUnits.UserClick();
    Type(Form.edtNetworkEfficiency, "100");
    Form.cbSizeUnit.UserSelect(suGigabytes);
    Type(Form.edtDataSize, "10");
    for (const auto& Command : Commands) {
        Type(Form.edtBandwidth, "0");
        Command();
        EXPECT_EQ(Form.edtBandwidth.Text(), "1.000");
        EXPECT_EQ(Unit(Form.cbBandwidthUnit), "Gbps");
        // 10^10 bytes at 1.25 * 10^8 bytes per second.
        EXPECT_EQ(Form.edtActualSpeed.Text(), "125 MB/s");
        EXPECT_EQ(Form.edtEstimatedTime.Text(), "1 minute, 20 seconds");
    }
    EXPECT_TRUE(Boxes.Messages.empty());
}

TEST_F(SpeedCommandsTest, TheTimeDialogComputesInTheDecimalUnitsInForce) {
    Form.chkDecimalUnits.UserClick();
    Type(Form.edtDataSize, "1");
    Form.cbSizeUnit.UserSelect(suGigabytes);
    Host.Expect<TTimeDialog>([&](TTimeDialog& D) {
        Type(D.edtHours, "1");
        UserClick(Boxes, D.btnOk);
    });
    Form.miTimetoSpeed.Click();

    // 10^9 bytes in 3600 s: 277,777.78 bytes per second, 277.78 KB/s; the
    // bandwidth follows, the same multiple times 8 (2222.2222 Kbps).
    EXPECT_EQ(Form.edtTransferSpeed.Text(), "277.78");
    EXPECT_EQ(Unit(Form.cbTransferUnit), "KB/s");
    EXPECT_EQ(Form.edtBandwidth.Text(), "2222.22");
    EXPECT_EQ(Unit(Form.cbBandwidthUnit), "Kbps");
    EXPECT_EQ(Form.edtActualSpeed.Text(), "277.78 KB/s");
}

} // namespace
} // namespace zovorad
