// The dialogs of the native program, opened from the main window's menus
// and driven from inside their own message loops.
#include "speedsources/PresetsDlg.h"
#include "tests/gui/win32/Win32Driver.h"

#include <gtest/gtest.h>

using namespace zovorad;
using test::TWin32Session;
using test::TWindowDriver;

namespace {

const auto* const Environment = ::testing::AddGlobalTestEnvironment(new test::TWin32TestEnvironment);

enum class TConfirm { OkButton, DoubleClick, EnterKey };

} // namespace

TEST(Win32Dialogs, PresetSetsTheBandwidth) {
    struct TCase {
        const char* Row;
        TConfirm How;
        const char* Bandwidth;
        const char* Unit;
        const char* Eta; // of 700 MB at 100 % efficiency
    };
    const TCase Cases[] = {
        {"Ethernet 100BASE-T", TConfirm::OkButton, "100.000", "Mbps", "56 seconds"},
        {"Dialup modem 56K", TConfirm::DoubleClick, "56.00", "Kbps",
         "1 day, 4 hours, 26 minutes, 40 seconds"},
        {"USB SuperSpeed (USB 3.0)", TConfirm::EnterKey, "5.000", "Gbps", "1 second"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Row);
        TWin32Session S;
        S.Type("edtDataSize", "700");
        S.Type("edtNetworkEfficiency", "100");
        S.OnNextDialog([&](TWin32Dialog& Dialog, TWindowDriver& D) {
            EXPECT_EQ(Narrow(WindowText(Dialog.Handle())), "Bandwidth presets");
            // Nothing chosen yet: OK waits for a row.
            EXPECT_FALSE(D.Enabled("btnOk"));
            const int Row = D.SelectRow("ListView", C.Row);
            ASSERT_GE(Row, 0);
            EXPECT_TRUE(D.Enabled("btnOk"));
            switch (C.How) {
            case TConfirm::OkButton:
                D.Click("btnOk");
                break;
            case TConfirm::DoubleClick:
                D.DoubleClickRow("ListView", Row);
                break;
            case TConfirm::EnterKey:
                D.Focus("ListView");
                EXPECT_TRUE(D.DialogKey(VK_RETURN));
                break;
            }
        });
        S.ChooseCommand("miPresets");
        EXPECT_TRUE(S.DialogShown);
        EXPECT_EQ(S.Text("edtBandwidth"), C.Bandwidth);
        EXPECT_EQ(S.Text("cbBandwidthUnit"), C.Unit);
        EXPECT_EQ(S.Text("edtEstimatedTime"), C.Eta);
        EXPECT_TRUE(S.Boxes.Messages.empty());
    }
}

TEST(Win32Dialogs, EscapeAndTheCloseBoxLeaveEverythingAsItWas) {
    TWin32Session S;
    S.Type("edtBandwidth", "8");
    for (bool CloseBox : {false, true}) {
        SCOPED_TRACE(CloseBox ? "close box" : "Escape");
        S.OnNextDialog([&](TWin32Dialog& Dialog, TWindowDriver& D) {
            D.SelectRow("ListView", "Ethernet 100BASE-T");
            if (CloseBox) {
                SendMessageW(Dialog.Handle(), WM_CLOSE, 0, 0);
            } else {
                D.Focus("ListView");
                EXPECT_TRUE(D.DialogKey(VK_ESCAPE));
            }
            EXPECT_EQ(Dialog.Form().ModalResult, TModalResult::Cancel);
        });
        S.ChooseCommand("miPresets");
        EXPECT_TRUE(S.DialogShown);
        EXPECT_EQ(S.Text("edtBandwidth"), "8.000");
        EXPECT_EQ(S.Text("cbBandwidthUnit"), "Mbps");
    }
}

TEST(Win32Dialogs, ProtocolOverheadSetsTheEfficiency) {
    TWin32Session S;
    S.OnNextDialog([](TWin32Dialog& Dialog, TWindowDriver& D) {
        EXPECT_EQ(Narrow(WindowText(Dialog.Handle())), "Protocol overhead");
        // The dialog stands inside the work area.
        RECT Box{};
        GetWindowRect(Dialog.Handle(), &Box);
        RECT Work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &Work, 0);
        EXPECT_GE(Box.left, Work.left);
        EXPECT_GE(Box.top, Work.top);
        EXPECT_EQ(D.Text("lblEfficiency"), "94.15 %");
        EXPECT_TRUE(D.Checked("chkTcpTimestamps"));
        D.Click("chkTcpTimestamps");
        EXPECT_FALSE(D.Checked("chkTcpTimestamps"));
        EXPECT_EQ(D.Text("lblEfficiency"), "94.93 %");
        D.Click("chkTcpTimestamps");
        D.Choose("cbIpVersion", "IPv6");
        EXPECT_EQ(D.Text("lblEfficiency"), "92.85 %");
        D.Choose("cbIpVersion", "IPv4");
        D.Type("edtMtu", "9000");
        EXPECT_EQ(D.Text("lblEfficiency"), "99.00 %");
        EXPECT_EQ(D.Text("lblFrame"), "8948 of 9038 bytes per frame are data");
        D.Type("edtMtu", "1500");
        D.Choose("cbIpVersion", "IPv6");
        EXPECT_EQ(D.Text("lblApplied"), "OK sets the network efficiency to 93 %.");
        D.Click("btnOk");
    });
    S.ChooseCommand("miProtocolOverhead");
    EXPECT_TRUE(S.DialogShown);
    EXPECT_EQ(S.Text("edtNetworkEfficiency"), "93");
    EXPECT_TRUE(S.Enabled("btn95"));
    EXPECT_TRUE(S.Boxes.Messages.empty());
}

TEST(Win32Dialogs, ADialogWithoutAWindowYetSaysSo) {
    TWin32Session S;
    S.ChooseCommand("miTimetoSpeed");
    ASSERT_EQ(S.Boxes.Messages.size(), 1u);
    EXPECT_NE(S.Boxes.Messages[0].Text.find("not part of this version"), std::string::npos);
}
