// The dialogs of the native program, opened from the main window's menus
// and driven from inside their own message loops.
#include "core/Errors.h"
#include "platform/win32/Win32Worker.h"
#include "speedsources/MeasureDlg.h"
#include "speedsources/PresetsDlg.h"
#include "speedsources/TimeDlg.h"
#include "platform/win32/Win32Services.h"
#include "tests/forms/WorkFakes.h"
#include "tests/gui/win32/Win32Driver.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <set>
#include <typeinfo>

using namespace zovorad;
using test::TWin32Session;
using test::TWindowDriver;

namespace {

// Opens the program's dialogs, work windows and message boxes as real windows and checks what they
// show, how keys and clicks act in them, and what they hand back to the main window. A modal
// dialog holds up the call that opens it, so the dialog tests first leave a callback with
// OnNextDialog, then send the command; the callback drives the dialog and closes it, and the
// results are read afterwards. Work windows are reached through the worker's OnWindowShown
// instead. Message boxes are watched by a timer that fills the shared Seen, which ShowOver resets
// before a box and copies out after it.
const auto* const Environment = ::testing::AddGlobalTestEnvironment(new test::TWin32TestEnvironment);

// The ways to accept a chosen preset; the cases below use each of them once, so a way that stops
// working fails under its own row.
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
    // The times follow from units in steps of 1024 and 8 bits to a byte. 100 Mbps is 12.5 MB/s,
    // and 700 / 12.5 = 56 seconds. 56 Kbps is 7 KB/s, and 716,800 KB / 7 = 102,400 seconds, which
    // is 1 day, 4 hours, 26 minutes and 40 seconds. 5 Gbps is 640 MB/s, so about 1.09 seconds,
    // shown as 1.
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
        // Must be set before ChooseCommand, which does not come back until the dialog is closed.
        // The callback therefore has to end by closing the dialog, here in one of the three ways
        // of TConfirm.
        S.OnNextDialog([&](TWin32Dialog& Dialog, TWindowDriver& D) {
            EXPECT_EQ(Narrow(WindowText(Dialog.Handle())), "Bandwidth presets");
            // Nothing chosen yet: OK waits for a row.
            EXPECT_FALSE(D.Enabled("btnOk"));
            const int Row = D.SelectRow("ListView", C.Row);
            // Inside the callback an ASSERT returns from the lambda only; the test itself goes on
            // after ChooseCommand.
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
                // Enter goes to the list, not to the OK button, to show that it confirms the
                // dialog from where the user has just chosen the row.
                D.Focus("ListView");
                EXPECT_TRUE(D.DialogKey(VK_RETURN));
                break;
            }
        });
        S.ChooseCommand("miPresets");
        // Guards the checks in the callback: had no dialog opened, none of them would have run and
        // none could have failed.
        EXPECT_TRUE(S.DialogShown);
        EXPECT_EQ(S.Text("edtBandwidth"), C.Bandwidth);
        EXPECT_EQ(S.Text("cbBandwidthUnit"), C.Unit);
        EXPECT_EQ(S.Text("edtEstimatedTime"), C.Eta);
        EXPECT_TRUE(S.Boxes.Messages.empty());
    }
}

// Both ways of cancelling run in one session, so the second pass also shows that the first left
// the program able to open the dialog again.
TEST(Win32Dialogs, EscapeAndTheCloseBoxLeaveEverythingAsItWas) {
    TWin32Session S;
    S.Type("edtBandwidth", "8");
    for (bool CloseBox : {false, true}) {
        SCOPED_TRACE(CloseBox ? "close box" : "Escape");
        S.OnNextDialog([&](TWin32Dialog& Dialog, TWindowDriver& D) {
            // A row is chosen first so that there is something to discard; cancelling with nothing
            // chosen would prove little.
            D.SelectRow("ListView", "Ethernet 100BASE-T");
            if (CloseBox) {
                SendMessageW(Dialog.Handle(), WM_CLOSE, 0, 0);
            } else {
                D.Focus("ListView");
                EXPECT_TRUE(D.DialogKey(VK_ESCAPE));
            }
            // Read while the callback still runs, when the form behind the closing dialog can
            // still be asked for its result.
            EXPECT_EQ(Dialog.Form().ModalResult, TModalResult::Cancel);
        });
        S.ChooseCommand("miPresets");
        EXPECT_TRUE(S.DialogShown);
        EXPECT_EQ(S.Text("edtBandwidth"), "8.000");
        EXPECT_EQ(S.Text("cbBandwidthUnit"), "Mbps");
    }
}

// The percentages are data bytes over bytes on the wire. At an MTU of 1500 a frame takes 1538
// bytes and carries 1448 bytes of data with IPv4 and TCP timestamps: 1448 / 1538 = 94.15 %. Each
// change below moves one of the inputs, and the label must follow at once, before OK.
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
        // Without timestamps 12 more bytes of each frame are data: 1460 / 1538 = 94.93 %.
        EXPECT_EQ(D.Text("lblEfficiency"), "94.93 %");
        // Turns the timestamps on again, so that the next figure differs from the first by the IP
        // version alone: 20 bytes less data, 1428 / 1538 = 92.85 %.
        D.Click("chkTcpTimestamps");
        D.Choose("cbIpVersion", "IPv6");
        EXPECT_EQ(D.Text("lblEfficiency"), "92.85 %");
        D.Choose("cbIpVersion", "IPv4");
        D.Type("edtMtu", "9000");
        // The 38 bytes around the packet stay the same while the packet grows: 8948 / 9038 = 99.00
        // %.
        EXPECT_EQ(D.Text("lblEfficiency"), "99.00 %");
        EXPECT_EQ(D.Text("lblFrame"), "8948 of 9038 bytes per frame are data");
        D.Type("edtMtu", "1500");
        D.Choose("cbIpVersion", "IPv6");
        // The efficiency is applied as a whole number, so 92.85 is announced, and later found in
        // the main window, as 93.
        EXPECT_EQ(D.Text("lblApplied"), "OK sets the network efficiency to 93 %.");
        D.Click("btnOk");
    });
    S.ChooseCommand("miProtocolOverhead");
    EXPECT_TRUE(S.DialogShown);
    EXPECT_EQ(S.Text("edtNetworkEfficiency"), "93");
    // This button is disabled while the efficiency is 95, so its being enabled shows that the
    // buttons followed the new value too.
    EXPECT_TRUE(S.Enabled("btn95"));
    EXPECT_TRUE(S.Boxes.Messages.empty());
}

// The field that has the focus when a dialog opens has its text selected,
// so that typing replaces it: 9000 typed at once is an MTU of 9000.
TEST(Win32Dialogs, TheFirstFieldOpensSelected) {
    TWin32Session S;
    S.OnNextDialog([](TWin32Dialog&, TWindowDriver& D) {
        HWND Mtu = D.Find("edtMtu");
        // The later messages go straight to the field's handle, so they would work without the
        // focus; this checks that the dialog itself put the focus there.
        ASSERT_EQ(GetFocus(), Mtu);
        DWORD Start = 0;
        DWORD End = 0;
        SendMessageW(Mtu, EM_GETSEL, reinterpret_cast<WPARAM>(&Start),
                     reinterpret_cast<LPARAM>(&End));
        EXPECT_EQ(Start, 0u);
        EXPECT_EQ(End, static_cast<DWORD>(GetWindowTextLengthW(Mtu)));
        // The first digit replaces the selected text and the others follow it. Without the
        // selection the digits would be added to the number already there.
        for (const wchar_t C : std::wstring(L"9000")) {
            SendMessageW(Mtu, WM_CHAR, C, 1);
        }
        EXPECT_EQ(D.Text("edtMtu"), "9000");
        EXPECT_EQ(D.Text("lblEfficiency"), "99.00 %");
        D.Click("btnCancel");
    });
    S.ChooseCommand("miProtocolOverhead");
    EXPECT_TRUE(S.DialogShown);
}

// A bold label (a result to read) shows in the bold font of the window's
// font, wide enough for its text in it; the other labels do not.
TEST(Win32Dialogs, BoldLabelsShowInBold) {
    TWin32Session S;
    S.OnNextDialog([](TWin32Dialog& Dialog, TWindowDriver& D) {
        // Returns the handle along with the description: the description serves to compare the two
        // fonts, the handle to measure text in one of them.
        const auto FontOf = [](HWND Control) {
            auto* Font = reinterpret_cast<HFONT>(SendMessageW(Control, WM_GETFONT, 0, 0));
            LOGFONTW Face{};
            GetObjectW(Font, sizeof(Face), &Face);
            return std::pair{Font, Face};
        };
        const auto [Bold, BoldFace] = FontOf(D.Find("lblEfficiency"));
        const auto [Plain, PlainFace] = FontOf(D.Find("lblFrame"));
        EXPECT_GE(BoldFace.lfWeight, FW_BOLD);
        EXPECT_LT(PlainFace.lfWeight, FW_BOLD);
        // The same face and height mean that the labels differ in weight only, not that the bold
        // one uses some unrelated font.
        EXPECT_EQ(std::wstring(BoldFace.lfFaceName), std::wstring(PlainFace.lfFaceName));
        EXPECT_EQ(BoldFace.lfHeight, PlainFace.lfHeight);
        const RECT Box = test::PlaceIn(Dialog.Handle(), D.Find("lblEfficiency"));
        // Measured in the bold font, since a width taken from the plain one could be too small for
        // the bold text and hide a clipped label.
        EXPECT_GE(Box.right - Box.left, TextWidth(Bold, L"94.15 %"));
        D.Click("btnCancel");
    });
    S.ChooseCommand("miProtocolOverhead");
    EXPECT_TRUE(S.DialogShown);
}

TEST(Win32Dialogs, ADialogWithoutAWindowYetSaysSo) {
    TWin32Session S;
    // A form with no controls to show.
    class TUnknownForm : public TForm {
    public:
        using TForm::TForm;
    } Form(S.Program->Host());
    // Run through the binder's Dispatch, where the failure to show the form has to end as one
    // recorded message; an exception that got out would fail the test.
    S.Binder().Dispatch([&] { Form.Execute(); });
    ASSERT_EQ(S.Boxes.Messages.size(), 1u);
    EXPECT_NE(S.Boxes.Messages[0].Text.find("not part of this version"), std::string::npos);
}

// 700 MB in 11 minutes and 40 seconds, which is 700 seconds, gives 1 MB/s, or 8 Mbps. The speed is
// the same whether or not the size is taken over; only the main window's size differs. Each pass
// has its own session, because the first one changes that size.
TEST(Win32Dialogs, TransferTimeGivesTheSpeed) {
    for (bool UseNewSize : {true, false}) {
        SCOPED_TRACE(UseNewSize ? "new size taken over" : "new size not used");
        TWin32Session S;
        S.OnNextDialog([&](TWin32Dialog& Dialog, TWindowDriver& D) {
            EXPECT_EQ(Narrow(WindowText(Dialog.Handle())), "Transfer time");
            // Opened with the estimator's size: nothing to use yet, no OK.
            EXPECT_EQ(D.Text("edtDataSize"), "0.00");
            EXPECT_EQ(D.Text("cbSizeUnit"), "MB");
            EXPECT_EQ(SendMessageW(D.Find("cbSizeUnit"), CB_GETCOUNT, 0, 0), 7);
            // Disabled but already checked: the choice is on by default and becomes available once
            // the size differs from the estimator's.
            EXPECT_FALSE(D.Enabled("chkUseNewSize"));
            EXPECT_TRUE(D.Checked("chkUseNewSize"));
            EXPECT_FALSE(D.Enabled("btnOk"));
            EXPECT_EQ(GetFocus(), D.Find("edtDataSize"));
            // The period's fields stand in the group box "Time".
            HWND Group = D.Find("grpTime");
            // The button types are numbers within the style, not separate flags, so the type bits
            // are masked out before they are compared.
            EXPECT_EQ(GetWindowLongPtrW(Group, GWL_STYLE) & BS_TYPEMASK, BS_GROUPBOX);
            EXPECT_EQ(D.Text("grpTime"), "Time");
            const RECT Box = test::PlaceIn(Dialog.Handle(), Group);
            for (const char* Field : {"edtYears", "edtWeeks", "lblDays", "edtSeconds"}) {
                // Both rectangles are in the dialog's coordinates, which makes them comparable.
                // The comparison is strict, so a field may not even touch the edge of the group.
                const RECT Place = test::PlaceIn(Dialog.Handle(), D.Find(Field));
                EXPECT_TRUE(Place.left > Box.left && Place.right < Box.right &&
                            Place.top > Box.top && Place.bottom < Box.bottom)
                    << Field;
            }

            D.Type("edtDataSize", "700");
            EXPECT_TRUE(D.Enabled("chkUseNewSize"));
            // A size alone is not enough for a speed; OK waits for a period as well.
            EXPECT_FALSE(D.Enabled("btnOk"));
            D.Type("edtMinutes", "11");
            D.Type("edtSeconds", "40");
            EXPECT_TRUE(D.Enabled("btnOk"));
            // Tab goes through the size, then the period, then the buttons.
            const std::vector<std::string> Order = {
                "edtDataSize", "cbSizeUnit", "chkUseNewSize", "edtYears",   "edtMonths",
                "edtWeeks",    "edtDays",    "edtHours",      "edtMinutes", "edtSeconds",
                "btnOk",       "btnCancel",  "edtDataSize"};
            // Walked only now, when the check box and OK are both enabled, as a disabled control
            // takes no focus and would be missing. The list ends with the field it starts from, so
            // the wrap from Cancel back to the top is checked too.
            EXPECT_EQ(D.TabWalk("edtDataSize", Order.size()), Order);
            if (!UseNewSize) {
                D.Click("chkUseNewSize");
            }
            D.Click("btnOk");
        });
        S.ChooseCommand("miTimetoSpeed");
        EXPECT_TRUE(S.DialogShown);
        EXPECT_EQ(S.Text("edtDataSize"), UseNewSize ? "700.00" : "0.00");
        EXPECT_EQ(S.Text("cbSizeUnit"), "MB");
        EXPECT_EQ(S.Text("edtTransferSpeed"), "1.000");
        EXPECT_EQ(S.Text("cbTransferUnit"), "MB/s");
        // "Convert automatically" is on: the speed becomes the bandwidth at
        // full efficiency.
        EXPECT_EQ(S.Text("edtBandwidth"), "8.000");
        EXPECT_EQ(S.Text("cbBandwidthUnit"), "Mbps");
        EXPECT_EQ(S.Text("edtNetworkEfficiency"), "100");
        // With the size left at 0.00 the estimate is not the point of the case, so the time is
        // compared only when the size was taken over.
        if (UseNewSize) {
            EXPECT_EQ(S.Text("edtEstimatedTime"), "11 minutes, 40 seconds");
        }
        EXPECT_TRUE(S.Boxes.Messages.empty());
    }
}

// A refused OK must leave the dialog usable: the same open dialog first fails with 10 EB in one
// second and is then accepted with 1 EB.
TEST(Win32Dialogs, TransferTimeRangeErrorKeepsTheDialogOpen) {
    TWin32Session S;
    S.OnNextDialog([&](TWin32Dialog& Dialog, TWindowDriver& D) {
        D.Choose("cbSizeUnit", "EB");
        D.Type("edtDataSize", "10");
        D.Type("edtSeconds", "1");
        D.Click("btnOk");
        // The message is recorded rather than shown, so Click returns and the callback can go on.
        // The count is asserted before the first message is read.
        ASSERT_EQ(S.Boxes.Messages.size(), 1u);
        EXPECT_EQ(S.Boxes.Messages[0].Text, TTimeDialog::RangeErrorText);
        EXPECT_EQ(S.Boxes.Messages[0].Caption, "Zovorad");
        EXPECT_EQ(S.Boxes.Messages[0].Icon, TMsgIcon::Error);
        // Still open, with everything as typed.
        EXPECT_EQ(Dialog.Form().ModalResult, TModalResult::None);
        EXPECT_EQ(D.Text("edtDataSize"), "10.00");
        EXPECT_EQ(D.Text("cbSizeUnit"), "EB");
        EXPECT_EQ(D.Text("edtSeconds"), "1.00");
        // A smaller size goes through, with Enter.
        D.Type("edtDataSize", "1");
        D.Focus("edtSeconds");
        EXPECT_TRUE(D.DialogKey(VK_RETURN));
    });
    S.ChooseCommand("miTimetoSpeed");
    EXPECT_TRUE(S.DialogShown);
    // Still the one message from the refused attempt: the accepted one added none.
    EXPECT_EQ(S.Boxes.Messages.size(), 1u);
    EXPECT_EQ(S.Text("edtDataSize"), "1.00");
    EXPECT_EQ(S.Text("cbSizeUnit"), "EB");
    // 1 EB in one second, in the largest speed unit.
    EXPECT_EQ(S.Text("cbTransferUnit"), "TB/s");
    // 1 EB is 1024 x 1024 TB, hence 1,048,576 TB in the one second.
    EXPECT_EQ(S.Text("edtTransferSpeed"), "1048576.000");
}

// Nothing of any dialog is clipped at 96 and 144 dpi, and its lists are as
// tall as its fields.
TEST(Win32Dialogs, DialogsFitTheirTextsAtEveryScale) {
    struct TCase {
        const char* Command;
        const char* List;  // a drop-down list, or nullptr
        const char* Field; // a field of its row, as tall as the list
    };
    const TCase Cases[] = {
        {"miTimetoSpeed", "cbSizeUnit", "edtDataSize"},
        {"miDirectory", nullptr, nullptr},
        {"miVolume", "cbVolumes", "btnRefresh"},
        {"miRemoteFile", nullptr, nullptr},
        {"miPresets", nullptr, nullptr},
        {"miProtocolOverhead", "cbIpVersion", "edtMtu"},
    };
    TWin32Session S;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Command);
        S.OnNextDialog([&](TWin32Dialog& Dialog, TWindowDriver& D) {
            for (int Dpi : {96, 144}) {
                SCOPED_TRACE(Dpi);
                // Lays the dialog out for the given scale directly, so no monitor with that
                // setting is needed.
                Dialog.Layout(Dpi);
                test::ExpectNothingClipped(Dialog.Binder(), Dialog.Controls());
                if (C.List) {
                    const RECT List = test::PlaceIn(Dialog.Handle(), D.Find(C.List));
                    const RECT Field = test::PlaceIn(Dialog.Handle(), D.Find(C.Field));
                    EXPECT_EQ(List.bottom - List.top, Field.bottom - Field.top);
                }
            }
            D.Click("btnCancel");
        });
        S.ChooseCommand(C.Command);
        EXPECT_TRUE(S.DialogShown);
    }
}

namespace {

// Window shows each of Form's controls as a control bound to it (a menu as
// its button; a timer, a menu item and a panel have none of their own), and
// no bound control that Form does not list.
void ExpectExactlyItsControls(const TWin32Binder& Binder, HWND Window, const TForm& Form) {
    const std::vector<TControl*>& Listed = Form.Controls();
    for (const TControl* Control : Listed) {
        if (!dynamic_cast<const TTimer*>(Control) && !dynamic_cast<const TMenuItem*>(Control) &&
            !dynamic_cast<const TPanel*>(Control)) {
            // From the form to the window: a listed control that was never given a window is
            // reported by name. The pass below goes the other way and compares the models
            // themselves, so a bound control with a familiar name but another model is found as
            // well.
            EXPECT_NE(Binder.Find(Control->Name), nullptr)
                << Form.Caption << ": no " << Control->Name;
        }
    }
    // Walks the direct children of Window. A child without a model, such as a helper window, is
    // passed over.
    for (HWND Child = GetWindow(Window, GW_CHILD); Child; Child = GetWindow(Child, GW_HWNDNEXT)) {
        if (TControl* Model = Binder.ModelOf(Child)) {
            EXPECT_NE(std::find(Listed.begin(), Listed.end(), Model), Listed.end())
                << Form.Caption << ": " << Model->Name << " is not listed";
        }
    }
}

} // namespace

// The main window and every dialog of the program show their forms'
// controls and nothing else.
TEST(Win32Dialogs, EveryDialogShowsExactlyItsFormsControls) {
    TWin32Session S;
    ExpectExactlyItsControls(S.Window().Binder(), S.Window().Handle(), S.Window().Form());
    std::set<std::string> Shown;
    const auto Check = [&](TWin32Dialog& Dialog, TWindowDriver& D) {
        // Records the dynamic type of the form. The eight commands and the round-trip button must
        // give nine different types, so a command that opened another one's dialog would leave the
        // count short.
        Shown.insert(typeid(Dialog.Form()).name());
        ExpectExactlyItsControls(Dialog.Binder(), Dialog.Handle(), Dialog.Form());
        D.Click("btnCancel");
    };
    for (const char* Command : {"miDirectory", "miVolume", "miRemoteFile", "miTimetoSpeed",
                                "miPresets", "miAdapters", "miMeasureSpeed",
                                "miProtocolOverhead"}) {
        SCOPED_TRACE(Command);
        S.OnNextDialog(Check);
        S.ChooseCommand(Command);
        EXPECT_TRUE(S.DialogShown);
    }
    // This dialog is opened by a button of the main window, so it is clicked instead of being
    // chosen from a menu.
    S.OnNextDialog(Check);
    S.Click("btnMeasureRoundTrip");
    EXPECT_TRUE(S.DialogShown);
    EXPECT_EQ(Shown.size(), 9u);
    EXPECT_TRUE(S.Boxes.Messages.empty());
}

namespace {

// What a timer saw of the box that stood open, before it pressed Escape.
struct TSeenBox {
    bool Found = false;
    RECT Box{};
    RECT Work{};
    // Whether the box has an edit control with a vertical scroll bar; false as well when it has no
    // edit control.
    bool Scrolls = false;
    // Counts all ticks since ShowOver reset it, including those before the box appeared.
    int Ticks = 0;
    bool ClosedByForce = false;
} Seen;

// Runs on each tick inside the box's own message loop. The first tick that finds the box records
// it and presses Escape; later ticks only count, until the limit. A timer procedure gets no
// pointer of the caller's, hence the shared Seen.
void CALLBACK LookAtTheBox(HWND, UINT, UINT_PTR Timer, DWORD) {
    HWND Box = FindWindowW(L"#32770", nullptr);
    // At 25 milliseconds a tick, 200 ticks are about five seconds. Past that, a box that is still
    // open is ended from here, as otherwise ShowOver would never return.
    if (++Seen.Ticks > 200 && Box) {
        // Escape did not close it: close it so that the test ends.
        Seen.ClosedByForce = true;
        EndDialog(Box, IDCANCEL);
        return;
    }
    // Found also keeps the measurements from being taken, and Escape from being pressed, a second
    // time.
    if (!Box || Seen.Found) {
        return;
    }
    Seen.Found = true;
    GetWindowRect(Box, &Seen.Box);
    MONITORINFO Monitor{};
    Monitor.cbSize = sizeof(Monitor);
    GetMonitorInfoW(MonitorFromWindow(Box, MONITOR_DEFAULTTOPRIMARY), &Monitor);
    Seen.Work = Monitor.rcWork;
    HWND Text = FindWindowExW(Box, nullptr, L"EDIT", nullptr);
    Seen.Scrolls = Text && (GetWindowLongPtrW(Text, GWL_STYLE) & WS_VSCROLL) != 0;
    // Posted, not sent: the key has to pass through the box's message loop, where a dialog turns
    // Escape into Cancel. It comes last because the box may be gone once it is handled.
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    (void)Timer;
}

// Shows one box over Owner and returns what the timer saw.
template <class TShow> TSeenBox ShowOver(HWND Owner, TShow Show) {
    // Clears what the previous box left; a Found still set would make the timer ignore the new
    // box.
    Seen = {};
    // Show is not told about Owner, so making it the active window is the only link between the
    // two that is set up here.
    SetActiveWindow(Owner);
    // A timer without a window ignores the id passed in and returns a new one, which KillTimer
    // needs.
    const UINT_PTR Timer = SetTimer(nullptr, 0, 25, LookAtTheBox);
    Show();
    // The timer repeats, so it is stopped as soon as the box is closed; left running, it would act
    // on dialogs of later tests.
    KillTimer(nullptr, Timer);
    return Seen;
}

} // namespace

// Help's long text scrolls inside a box that fits the work area, a short
// message stands in the middle of its window, and Escape closes either.
TEST(Win32MessageBoxes, BoxesFitTheWorkAreaStandOverTheirWindowAndCloseWithEscape) {
    HWND Owner = CreateWindowExW(0, L"STATIC", L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30,
                                 600, 400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(Owner);
    TWin32MessageBoxes Boxes;
    std::string Long;
    // Each paragraph ends its line, so the text has at least 150 lines and needs to scroll.
    for (int I = 0; I < 150; ++I) {
        Long += "One paragraph of a long help text, long enough to wrap in its box.\n";
    }
    const TSeenBox Help = ShowOver(Owner, [&] { Boxes.ShowInformation("Help", Long, "&OK"); });
    ASSERT_TRUE(Help.Found);
    EXPECT_FALSE(Help.ClosedByForce) << "Escape left the box open";
    EXPECT_TRUE(Help.Scrolls);
    EXPECT_GE(Help.Box.top, Help.Work.top);
    EXPECT_LE(Help.Box.bottom, Help.Work.bottom);
    EXPECT_GE(Help.Box.left, Help.Work.left);
    EXPECT_LE(Help.Box.right, Help.Work.right);

    const TSeenBox Error =
        ShowOver(Owner, [&] { Boxes.MessageBox("Cannot read the file.", "Zovorad", TMsgIcon::Error); });
    ASSERT_TRUE(Error.Found);
    EXPECT_FALSE(Error.ClosedByForce) << "Escape left the box open";
    EXPECT_FALSE(Error.Scrolls);
    RECT Around{};
    GetWindowRect(Owner, &Around);
    // Compares the middles in screen coordinates. An owner at 40, 30 of 600 by 400 has its middle
    // at 340, 230; the two pixels allow for halves lost in the divisions.
    EXPECT_NEAR((Error.Box.left + Error.Box.right) / 2, (Around.left + Around.right) / 2, 2);
    EXPECT_NEAR((Error.Box.top + Error.Box.bottom) / 2, (Around.top + Around.bottom) / 2, 2);
    DestroyWindow(Owner);
}

// The windows of long work too: the progress window (with rows and Stop)
// and the measuring window.
TEST(Win32Dialogs, EveryWorkWindowShowsExactlyItsFormsControls) {
    test::TRecordingMessageBoxes Boxes;
    TWin32WorkerOptions Options;
    // The windows are to appear at once, without waiting to see whether the work is a long one.
    Options.ShowDelay = std::chrono::milliseconds(0);
    TWin32Worker Worker(Boxes, Options);
    std::vector<std::string> Shown;
    Worker.OnWindowShown = [&](TWin32WorkWindow& Window) {
        Shown.push_back(Window.Form().Name);
        ExpectExactlyItsControls(Window.Binder(), Window.Handle(), Window.Form());
        // Closing the window cancels the work, which does nothing but wait for that. Run then ends
        // with EAbort, and the empty message list at the end shows that a cancellation is not
        // reported as an error.
        SendMessageW(Window.Handle(), WM_CLOSE, 0, 0);
    };
    const TWorkView Progress = test::RowsView();
    TSteadyClock Clock;
    TRateMeter Meter(Clock);
    EXPECT_THROW(Worker.Run(Progress, test::WaitUntilCancelled), EAbort);
    EXPECT_THROW(Worker.Run(TMeasureView(Meter), test::WaitUntilCancelled), EAbort);
    EXPECT_EQ(Shown, (std::vector<std::string>{"ProgressDialog", "MeasureWindow"}));
    EXPECT_TRUE(Boxes.Messages.empty());
}
