#include "speedsources/AdaptersDlg.h"

#include "tests/speedsources/RecordedAdapters.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zovorad {
namespace {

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
};

TEST_F(AdaptersDialogTest, ListsTheAdaptersByDescription) {
    Source.Add("lo", "lo", 0, 24);
    Source.Add("eth0", "  Intel Corporation 82540EM Gigabit Ethernet Controller ", 1000000000);
    TAdaptersDialog Dialog(Host, Source);

    EXPECT_EQ(Dialog.Caption, "Network cards");
    EXPECT_EQ(Dialog.ClientWidth, 282);
    EXPECT_EQ(Dialog.ClientHeight, 134);
    ASSERT_EQ(Dialog.ListView.Columns.size(), 1u);
    EXPECT_EQ(Dialog.ListView.Columns[0].Caption, "Name");
    EXPECT_EQ(Dialog.ListView.Columns[0].Width, 245);
    EXPECT_FALSE(Dialog.ListView.ShowColumnHeaders);
    EXPECT_TRUE(Dialog.ListView.Groups.empty());
    EXPECT_EQ(Dialog.btnRefresh.Caption, "&Refresh");
    EXPECT_EQ(Rows(Dialog), (std::vector<std::string>{
                                "lo", "Intel Corporation 82540EM Gigabit Ethernet Controller"}));
    EXPECT_EQ(Dialog.ListView.ItemIndex(), -1);
    EXPECT_FALSE(Dialog.btnOk.Enabled());
    EXPECT_EQ(Dialog.Adapter().Description, "") << "nothing selected: the empty record";
    EXPECT_EQ(Dialog.Adapter().Speed, 0u);
}

TEST_F(AdaptersDialogTest, NoAdaptersLeaveOnlyRefreshAndCancel) {
    TAdaptersDialog Dialog(Host, Source);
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
    TAdaptersDialog Dialog(Host, Source);
    ASSERT_EQ(Rows(Dialog), (std::vector<std::string>{"Realtek USB GbE", "Realtek USB GbE"}));

    Dialog.ListView.UserSelect(0);
    EXPECT_EQ(Dialog.Adapter().Name, "eth0");
    EXPECT_EQ(Dialog.Adapter().Speed, 100000000u);
    Dialog.ListView.UserSelect(1);
    EXPECT_EQ(Dialog.Adapter().Name, "eth1");
    EXPECT_EQ(Dialog.Adapter().Speed, 1000000000u);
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
        Source.Add("eth" + std::to_string(I), "Card " + std::to_string(I), 0);
    }
    TAdaptersDialog Dialog(Host, Source);
    Dialog.ListView.UserSelect(Case.Selected);

    // The system now reports the adapters in another order, maybe fewer or
    // more of them.
    Source.Adapters.clear();
    for (int I = 0; I < Case.AdaptersAfter; ++I) {
        Source.Add("new" + std::to_string(I), "New card " + std::to_string(I), 0);
    }
    UserClick(Boxes, Dialog.btnRefresh);

    EXPECT_EQ(Dialog.ListView.Count(), Case.AdaptersAfter);
    EXPECT_EQ(Dialog.ListView.ItemIndex(), Case.SelectedAfter);
    EXPECT_EQ(Dialog.btnOk.Enabled(), Case.SelectedAfter >= 0);
    if (Case.SelectedAfter >= 0) {
        // The row, not the adapter: it now shows another adapter.
        EXPECT_EQ(Dialog.Adapter().Name, "new" + std::to_string(Case.SelectedAfter));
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
    Source.Add("eth0", "A", 0);
    Source.Add("eth1", "B", 0);
    TAdaptersDialog Dialog(Host, Source);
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
    TAdaptersDialog Dialog(Host, Source);
    Host.Expect<TAdaptersDialog>([&](TAdaptersDialog& D) {
        D.ListView.UserDblClick();
        EXPECT_EQ(D.ModalResult, TModalResult::None) << "nothing selected: nothing happens";
        D.ListView.UserSelect(1);
        D.ListView.UserDblClick();
    });
    ASSERT_TRUE(Dialog.Execute());
    EXPECT_EQ(Dialog.Adapter().Description, "B");
    EXPECT_EQ(Dialog.Adapter().Speed, 100000000u);
}

TEST_F(AdaptersDialogTest, AnAdapterWithoutInterfaceRowReturnsSpeedZero) {
    Source.Add("eth0", "Row missing", TRecordedAdapterSource::NoRow);
    TAdaptersDialog Dialog(Host, Source);
    Host.Expect<TAdaptersDialog>([&](TAdaptersDialog& D) {
        D.ListView.UserSelect(0);
        UserClick(Boxes, D.btnOk);
    });
    ASSERT_TRUE(Dialog.Execute());
    EXPECT_EQ(Dialog.Adapter().Description, "Row missing");
    EXPECT_EQ(Dialog.Adapter().Speed, 0u);
}

} // namespace
} // namespace zovorad
