// The protocol overhead dialog: the share of a link's bytes left for the
// data of a TCP transfer, worked out by hand for each case.
#include "speedsources/ProtocolOverheadDlg.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace zovorad::test {
namespace {

// Data and wire bytes per full frame; the wire always holds the MTU and
// Ethernet's 38 bytes, plus a VLAN tag's 4.
TEST(FrameShare, HandWorkedFrames) {
    using enum TIpVersion;
    const struct {
        const char* Name;
        TLinkFraming Link;
        int Data;
        int Wire;
    } Cases[] = {
        {"IPv4, timestamps", {1500, V4, true, TTunnel::None}, 1448, 1538},
        {"IPv4, no timestamps", {1500, V4, false, TTunnel::None}, 1460, 1538},
        {"IPv6, timestamps", {1500, V6, true, TTunnel::None}, 1428, 1538},
        {"IPv6, no timestamps", {1500, V6, false, TTunnel::None}, 1440, 1538},
        {"jumbo frames", {9000, V4, true, TTunnel::None}, 8948, 9038},
        {"VLAN", {1500, V4, true, TTunnel::Vlan}, 1448, 1542},
        {"PPPoE", {1500, V4, true, TTunnel::Pppoe}, 1440, 1538},
        {"WireGuard over IPv4", {1500, V4, true, TTunnel::WireGuard}, 1388, 1538},
        {"WireGuard over IPv6", {1500, V6, true, TTunnel::WireGuard}, 1348, 1538},
        {"no room for data", {100, V4, true, TTunnel::WireGuard}, -12, 138},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TFrameShare Share = FrameShare(Case.Link);
        EXPECT_EQ(Share.Data, Case.Data);
        EXPECT_EQ(Share.Wire, Case.Wire);
    }
    EXPECT_EQ((TFrameShare{-12, 138}.Percent()), 0);
}

class ProtocolOverheadDialogTest : public ::testing::Test {
protected:
    TScriptedHost Host;
    TRecordingMessageBoxes Boxes;
    TLocaleSeparators Locale{".", ","};
};

TEST_F(ProtocolOverheadDialogTest, FreshDialogShowsTheDefaultLink) {
    TProtocolOverheadDialog Dialog(Host, Locale);
    EXPECT_EQ(Dialog.Caption, "Protocol overhead");
    EXPECT_EQ(Dialog.edtMtu.Text(), "1500");
    EXPECT_EQ(Dialog.cbIpVersion.Items(), (std::vector<std::string>{"IPv4", "IPv6"}));
    EXPECT_EQ(Dialog.cbIpVersion.ItemIndex(), 0);
    EXPECT_TRUE(Dialog.chkTcpTimestamps.Checked());
    EXPECT_EQ(Dialog.cbTunnel.Items(),
              (std::vector<std::string>{"None", "VLAN", "PPPoE", "WireGuard"}));
    EXPECT_EQ(Dialog.cbTunnel.ItemIndex(), 0);
    EXPECT_EQ(Dialog.lblEfficiency.Caption, "94.15 %");
    EXPECT_EQ(Dialog.lblFrame.Caption, "1448 of 1538 bytes per frame are data");
    EXPECT_EQ(Dialog.lblApplied.Caption, "OK sets the network efficiency to 94 %.");
    EXPECT_TRUE(Dialog.btnOk.Enabled());
    EXPECT_EQ(Dialog.btnOk.ModalResult, TModalResult::Ok);
}

// The four facts, reached as the user reaches them: the label follows every
// change at once.
TEST_F(ProtocolOverheadDialogTest, TheLabelFollowsEveryChange) {
    TProtocolOverheadDialog Dialog(Host, Locale);
    Dialog.chkTcpTimestamps.UserClick();
    EXPECT_EQ(Dialog.lblEfficiency.Caption, "94.93 %");
    EXPECT_EQ(Dialog.WholePercent(), 95);
    Dialog.chkTcpTimestamps.UserClick();
    Dialog.cbIpVersion.UserSelect(1);
    EXPECT_EQ(Dialog.lblEfficiency.Caption, "92.85 %");
    EXPECT_EQ(Dialog.lblApplied.Caption, "OK sets the network efficiency to 93 %.");
    Dialog.cbIpVersion.UserSelect(0);
    Dialog.edtMtu.UserEdit("9000");
    EXPECT_EQ(Dialog.lblEfficiency.Caption, "99.00 %");
    EXPECT_NEAR(static_cast<double>(Dialog.Efficiency()), 8948.0 * 100 / 9038, 1e-12);
    Dialog.edtMtu.UserEdit("1500");
    Dialog.cbTunnel.UserSelect(3);
    EXPECT_EQ(Dialog.lblEfficiency.Caption, "90.25 %"); // 1388 / 1538
    EXPECT_EQ(Dialog.lblFrame.Caption, "1388 of 1538 bytes per frame are data");
}

// An MTU that the IP version does not allow, or that leaves no room for
// data, gives no efficiency and no OK; the typed number stays.
TEST_F(ProtocolOverheadDialogTest, AnMtuTooSmallGivesNoEfficiency) {
    TProtocolOverheadDialog Dialog(Host, Locale);
    Dialog.cbIpVersion.UserSelect(1);
    Dialog.edtMtu.UserEdit("1000");
    EXPECT_EQ(Dialog.edtMtu.Text(), "1000");
    EXPECT_EQ(Dialog.lblEfficiency.Caption, "-");
    EXPECT_EQ(Dialog.lblFrame.Caption, "The MTU of IPv6 is at least 1280 bytes.");
    EXPECT_FALSE(Dialog.btnOk.Enabled());
    EXPECT_EQ(Dialog.Efficiency(), 0);
    EXPECT_EQ(Dialog.lblApplied.Caption, "");

    Dialog.cbIpVersion.UserSelect(0);
    Dialog.cbTunnel.UserSelect(3);
    Dialog.edtMtu.UserEdit("100");
    EXPECT_EQ(Dialog.lblEfficiency.Caption, "-");
    EXPECT_EQ(Dialog.lblFrame.Caption, "This MTU leaves no room for data.");
    EXPECT_FALSE(Dialog.btnOk.Enabled());

    Dialog.edtMtu.UserEdit("1500");
    EXPECT_TRUE(Dialog.btnOk.Enabled());
}

TEST_F(ProtocolOverheadDialogTest, TheLocalesDecimalSeparator) {
    const TLocaleSeparators Comma{",", "."};
    TProtocolOverheadDialog Dialog(Host, Comma);
    EXPECT_EQ(Dialog.lblEfficiency.Caption, "94,15 %");
}

} // namespace
} // namespace zovorad::test
