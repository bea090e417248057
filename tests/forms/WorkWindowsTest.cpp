// The windows of long work as models: what the progress window shows of
// the work's progress, and what Stop, Cancel, Esc and the close box do.
#include "forms/WorkWindows.h"

#include "tests/forms/WorkFakes.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace zovorad;
using test::RowsView;

namespace {

bool Lists(const TForm& Form, const TControl& Control) {
    const auto& Controls = Form.Controls();
    return std::find(Controls.begin(), Controls.end(), &Control) != Controls.end();
}

} // namespace

// The title is the view's, else that of the window the work started from,
// else the program's; Stop is there only where the work can end early.
TEST(ProgressWindow, TitleAndButtons) {
    struct TCase {
        const char* Title;
        const char* Owner;
        bool CanStop;
        const char* Shown;
    };
    for (const TCase& C : {TCase{"Directory size", "Zovorad", false, "Directory size"},
                           TCase{"", "Remote file size", true, "Remote file size"},
                           TCase{"", "", false, "Zovorad"}}) {
        SCOPED_TRACE(C.Shown);
        TWorkContext Context;
        TWorkView View = RowsView(C.CanStop);
        View.Title = C.Title;
        const std::unique_ptr<TWorkWindow> Made = View.MakeWindow(Context, C.Owner, 250);
        auto& Window = dynamic_cast<TProgressWindow&>(*Made);
        EXPECT_EQ(Window.Name, "ProgressDialog");
        EXPECT_EQ(Window.Caption, C.Shown);
        EXPECT_EQ(Window.lblMessage.Text(), "Reading...");
        EXPECT_EQ(Lists(Window, Window.btnStop), C.CanStop);
        EXPECT_TRUE(Lists(Window, Window.btnCancel));
        EXPECT_TRUE(Window.btnCancel.Cancel);
        EXPECT_FALSE(Window.btnStop.Default); // Enter ends no work
        EXPECT_EQ(Window.tmRefresh.Interval, 250);
        // Each row's text beside its caption, within the window.
        ASSERT_EQ(Window.RowCount(), 2u);
        EXPECT_EQ(Window.Row(0).Name, "lblFolder");
        EXPECT_TRUE(Window.Row(0).Path);
        EXPECT_GT(Window.Row(1).Top, Window.Row(0).Top);
        EXPECT_EQ(Window.Row(0).Left + Window.Row(0).Width, Window.ClientWidth - 8);
        EXPECT_GT(Window.pbBusy.Top, Window.Row(1).Top);
        EXPECT_GT(Window.btnCancel.Top, Window.pbBusy.Top);
        EXPECT_EQ(Window.btnCancel.Top + Window.btnCancel.Height + 8, Window.ClientHeight);
    }
}

// Each refresh (the window's timer) shows the progress reported since the
// last one: the rows' texts, a path whole in its hint, and the bar, busy
// until the work says how far it is.
TEST(ProgressWindow, RefreshShowsTheLatestProgress) {
    TWorkContext Context;
    TProgressWindow Window(RowsView(false), Context, "", 250);
    EXPECT_EQ(Window.pbBusy.Position(), -1);
    Window.tmRefresh.OnTimer(); // nothing reported yet
    EXPECT_EQ(Window.Row(0).Text(), "");

    Context.Report({{"/a", "1"}, -1});
    Context.Report({{"/home/a/long/way", "12,345"}, -1});
    Window.tmRefresh.OnTimer();
    EXPECT_EQ(Window.Row(0).Text(), "/home/a/long/way");
    EXPECT_EQ(Window.Row(0).Hint(), "/home/a/long/way");
    EXPECT_EQ(Window.Row(1).Text(), "12,345");
    EXPECT_EQ(Window.Row(1).Hint(), "");
    EXPECT_EQ(Window.pbBusy.Position(), -1);

    // Fewer values than rows leave the others; more are dropped.
    Context.Report({{"/b"}, 40});
    Window.Refresh();
    EXPECT_EQ(Window.Row(0).Text(), "/b");
    EXPECT_EQ(Window.Row(1).Text(), "12,345");
    EXPECT_EQ(Window.pbBusy.Position(), 40);
    Context.Report({{"/c", "2", "extra"}, 140});
    Window.Refresh();
    EXPECT_EQ(Window.pbBusy.Position(), 100);
}

// Stop and Cancel (and Esc and the close box, which are Cancel) tell the
// work once each and say so; the window stays until the work ends.
TEST(ProgressWindow, StopAndCancelTellTheWork) {
    enum class TPress { Stop, Cancel };
    struct TCase {
        const char* Name;
        std::vector<TPress> Presses;
        bool Stopped;
        bool Cancelled;
        const char* Message;
        bool StopEnabled;
        bool CancelEnabled;
    };
    const TCase Cases[] = {
        {"stop", {TPress::Stop}, true, false, "Stopping...", false, true},
        {"cancel", {TPress::Cancel}, false, true, "Cancelling...", false, false},
        {"stop, then cancel",
         {TPress::Stop, TPress::Cancel},
         true,
         true,
         "Cancelling...",
         false,
         false},
        {"cancel, then stop",
         {TPress::Cancel, TPress::Stop},
         false,
         true,
         "Cancelling...",
         false,
         false},
        {"cancel twice",
         {TPress::Cancel, TPress::Cancel},
         false,
         true,
         "Cancelling...",
         false,
         false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TWorkContext Context;
        TProgressWindow Window(RowsView(true), Context, "", 250);
        for (TPress Press : C.Presses) {
            // The rule, whether it comes from a button or from Esc.
            if (Press == TPress::Stop) {
                Window.Stop();
            } else {
                Window.Cancel();
            }
        }
        EXPECT_EQ(Context.Stopped(), C.Stopped);
        EXPECT_EQ(Context.Cancelled(), C.Cancelled);
        EXPECT_EQ(Window.lblMessage.Text(), C.Message);
        EXPECT_EQ(Window.btnStop.Enabled(), C.StopEnabled);
        EXPECT_EQ(Window.btnCancel.Enabled(), C.CancelEnabled);
        EXPECT_EQ(Window.ModalResult, TModalResult::None); // closed by the runner only
    }
    // The buttons run the same rules.
    TWorkContext Context;
    TProgressWindow Window(RowsView(true), Context, "", 250);
    Window.btnStop.Click();
    EXPECT_TRUE(Context.Stopped());
    Window.btnCancel.Click();
    EXPECT_TRUE(Context.Cancelled());
    EXPECT_EQ(Window.ModalResult, TModalResult::None);
}

// A work window is never shown by a modal host.
TEST(ProgressWindow, IsNotModal) {
    TWorkContext Context;
    TProgressWindow Window(TWorkView{}, Context, "", 250);
    EXPECT_THROW(Window.Execute(), std::logic_error);
}
