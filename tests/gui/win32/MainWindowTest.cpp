// The native estimator window driven through its controls with window
// messages, as a user drives it: typing, choosing units, clicking, reading
// what the window shows.
#include "tests/gui/win32/Win32Driver.h"
#include "tests/window/MainWindowTabOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace zovorad;
using test::TWin32Session;
using test::TWindowDriver;

namespace {

const auto* const Environment = ::testing::AddGlobalTestEnvironment(new test::TWin32TestEnvironment);

// The hint of the estimated time without the arrival time, which the
// window adds by the wall clock.
std::string EtaTipWithoutArrival(TWin32Session& S) {
    std::string Tip = S.Tip("edtEstimatedTime");
    const auto Finishes = Tip.find("Finishes ");
    if (Finishes != std::string::npos) {
        Tip.erase(Finishes);
    }
    while (!Tip.empty() && (Tip.back() == '\n' || Tip.back() == '\r')) {
        Tip.pop_back();
    }
    return Tip;
}

std::string LastLine(const std::string& Text) {
    const auto Break = Text.find_last_of('\n');
    return Break == std::string::npos ? Text : Text.substr(Break + 1);
}

} // namespace

TEST(Win32MainWindow, StartsInItsDesignState) {
    TWin32Session S;
    EXPECT_EQ(Narrow(WindowText(S.Main())), "Zovorad");
    const auto Style = GetWindowLongPtrW(S.Main(), GWL_STYLE);
    EXPECT_FALSE(Style & WS_THICKFRAME); // cannot be resized
    EXPECT_FALSE(Style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(Style & WS_MINIMIZEBOX);

    const std::pair<const char*, const char*> Texts[] = {
        {"edtDataSize", "0.00"},       {"cbSizeUnit", "MB"},
        {"edtTransferSpeed", "0.00"},  {"cbTransferUnit", "KB/s"},
        {"edtBandwidth", "0.000"},     {"cbBandwidthUnit", "Mbps"},
        {"edtNetworkEfficiency", "95"}, {"lblEfficiency", "&Network efficiency:"},
        {"btnEta", "&ETA:"},           {"btnHelp", "&Help"},
    };
    for (const auto& [Name, Text] : Texts) {
        EXPECT_EQ(S.Text(Name), Text) << Name;
    }
    for (const char* Button : {"btn50", "btn80", "btn85", "btn90"}) {
        EXPECT_TRUE(S.Enabled(Button)) << Button;
    }
    EXPECT_FALSE(S.Enabled("btn95"));
    for (const char* Result : {"edtActualSpeed", "edtContentLength", "edtEstimatedTime"}) {
        EXPECT_EQ(S.Text(Result), "") << Result;
        EXPECT_EQ(S.Tip(Result), "") << Result;
        EXPECT_TRUE(GetWindowLongPtrW(S.Find(Result), GWL_STYLE) & ES_READONLY) << Result;
    }
    EXPECT_FALSE(S.Checked("btnEta"));
    EXPECT_EQ(S.Tip("btnEta"), "Press to change ETA format");
    EXPECT_EQ(S.Tip("btnDataSize"), "Get data size");
    EXPECT_EQ(S.Tip("btnClear"), "Null inputs and set default units");
    EXPECT_EQ(SendMessageW(S.Find("cbSizeUnit"), CB_GETCOUNT, 0, 0), 7);
    // A picture button still has its name as its text, for screen readers.
    EXPECT_EQ(S.Text("btnDataSize"), "Get data size");
    // The details part is closed.
    EXPECT_TRUE(S.Shown("btnDetails"));
    EXPECT_FALSE(S.Shown("edtFiles"));
}

struct TEstimateCase {
    const char* Name;
    const char* Size;
    const char* SizeUnit;
    const char* Bandwidth;
    const char* BandwidthUnit;
    const char* Efficiency;
    bool ShortFormat;
    const char* Speed;
    const char* Length;
    const char* LengthHint; // the last line of the byte count's hint
    const char* Eta;        // "*": not the point of the case
    bool EtaHint;           // the whole ETA is its hint: it does not fit
};

// The same table as the Qt window's: both views show one model.
const TEstimateCase EstimateCases[] = {
    {"700 MB at 8 Mbps", "700", "MB", "8", "Mbps", "100", false, "1 MB/s", "734,003,200 Bytes",
     "700 MB", "11 minutes, 40 seconds", false},
    {"1 GB at 1 Mbps, long", "1", "GB", "1", "Mbps", "95", false, "121.6 KB/s",
     "1,073,741,824 Bytes", "1 GB", "2 hours, 23 minutes, 43 seconds", false},
    {"1 GB at 1 Mbps, short", "1", "GB", "1", "Mbps", "95", true, "121.6 KB/s",
     "1,073,741,824 Bytes", "1 GB", "2 hours, 23 minutes, 43.16 seconds", false},
    {"1 TB at 1 bps", "1", "TB", "1", "bps", "100", false, "0.13 B/s", "1,099,511,627,776 Bytes",
     "1 TB", "278922 years, 3 months, 1 week, 5 days, 4 hours, 50 minutes, 8 seconds", true},
    {"efficiency 0", "10", "MB", "1", "Mbps", "0", false, "0 B/s", "10,485,760 Bytes", "10 MB",
     "never", false},
    {"under 1024 bytes", "1000", "B", "1", "Mbps", "100", false, "128 KB/s", "1,000 Bytes", "",
     "less than one second (8 milliseconds)", false},
    {"half a second", "64", "KB", "1", "Mbps", "100", false, "128 KB/s", "65,536 Bytes", "64 KB",
     "less than one second (500 milliseconds)", false},
    {"7 EB, every digit of the count", "7", "EB", "1", "Gbps", "100", false, "128 MB/s",
     "8,070,450,532,247,928,832 Bytes", "7 EB", "*", false},
};

TEST(Win32MainWindow, TypedInputsGiveTheEstimate) {
    for (const TEstimateCase& C : EstimateCases) {
        SCOPED_TRACE(C.Name);
        TWin32Session S;
        S.Choose("cbSizeUnit", C.SizeUnit);
        S.Type("edtDataSize", C.Size);
        S.Choose("cbBandwidthUnit", C.BandwidthUnit);
        S.Type("edtBandwidth", C.Bandwidth);
        S.Type("edtNetworkEfficiency", C.Efficiency);
        if (C.ShortFormat) {
            S.Click("btnEta");
            EXPECT_TRUE(S.Checked("btnEta"));
        }
        EXPECT_EQ(S.Text("edtActualSpeed"), C.Speed);
        EXPECT_EQ(S.Text("edtContentLength"), C.Length);
        EXPECT_EQ(LastLine(S.Tip("edtContentLength")), C.LengthHint);
        if (std::string(C.Eta) != "*") {
            EXPECT_EQ(S.Text("edtEstimatedTime"), C.Eta);
            EXPECT_EQ(EtaTipWithoutArrival(S), C.EtaHint ? C.Eta : "");
        }
        // The field shows the beginning of a text too long for it.
        DWORD Start = 1;
        SendMessageW(S.Find("edtEstimatedTime"), EM_GETSEL, reinterpret_cast<WPARAM>(&Start), 0);
        EXPECT_EQ(Start, 0u);
        EXPECT_TRUE(S.Boxes.Messages.empty());
    }
}

struct TTypingCase {
    const char* Name;
    const char* Field;
    const char* Keys;
    const char* Typed;    // before leaving the field
    const char* Finished; // after leaving it
};

TEST(Win32MainWindow, TypingFollowsTheFieldRules) {
    const TTypingCase Cases[] = {
        {"decimals beyond the field's are dropped", "edtDataSize", "700.123", "700.12", "700.12"},
        {"letters are dropped", "edtDataSize", "1x2", "12", "12.00"},
        {"a negative number becomes 0", "edtDataSize", "-5", "0.00", "0.00"},
        {"over the limit becomes the limit", "edtNetworkEfficiency", "150", "100", "100"},
        {"a whole number field takes no decimal mark", "edtNetworkEfficiency", "5.5", "55", "55"},
        {"an empty field reads as 0", "edtBandwidth", "", "", "0.000"},
        {"exponent notation", "edtBandwidth", "1e3", "1e3", "1000.000"},
    };
    TWin32Session S;
    for (const TTypingCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        S.Type(C.Field, C.Keys, false);
        EXPECT_EQ(S.Text(C.Field), C.Typed);
        S.Tab();
        EXPECT_EQ(S.Text(C.Field), C.Finished);
    }
}

TEST(Win32MainWindow, RefusedKeyKeepsTheTextAndTheCursor) {
    TWin32Session S;
    S.Type("edtDataSize", "1234", false);
    HWND Field = S.Find("edtDataSize");
    SendMessageW(Field, EM_SETSEL, 2, 2);
    SendMessageW(Field, WM_CHAR, L'q', 1);
    EXPECT_EQ(S.Text("edtDataSize"), "1234");
    DWORD Start = 0;
    DWORD End = 0;
    SendMessageW(Field, EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
    EXPECT_EQ(Start, 2u);
    EXPECT_EQ(End, 2u);
    SendMessageW(Field, WM_CHAR, L'5', 1);
    EXPECT_EQ(S.Text("edtDataSize"), "12534");
}

// Backspace, a cut, a refused key and undo, by the keys that the edit
// control turns into messages; the model judges each (see
// tests/forms/NumericEditingTest.cpp for the cases).
TEST(Win32MainWindow, BackspaceCutAndUndoGoThroughTheModel) {
    TWin32Session S;
    S.Type("edtDataSize", "1234", false);
    HWND Field = S.Find("edtDataSize");
    const auto Selection = [&] {
        DWORD Start = 0;
        DWORD End = 0;
        SendMessageW(Field, EM_GETSEL, reinterpret_cast<WPARAM>(&Start), reinterpret_cast<LPARAM>(&End));
        return std::make_pair(Start, End);
    };
    SendMessageW(Field, WM_CHAR, VK_BACK, 1);
    EXPECT_EQ(S.Text("edtDataSize"), "123");
    SendMessageW(Field, EM_SETSEL, 1, 2);
    SendMessageW(Field, WM_CHAR, 0x18, 1); // Ctrl+X
    EXPECT_EQ(S.Text("edtDataSize"), "13");
    EXPECT_EQ(test::ClipboardText(S.Main()), "2");
    EXPECT_EQ(Selection(), std::make_pair(DWORD{1}, DWORD{1}));
    SendMessageW(Field, WM_CHAR, L'q', 1);
    EXPECT_EQ(S.Text("edtDataSize"), "13");
    EXPECT_TRUE(SendMessageW(Field, EM_CANUNDO, 0, 0));
    SendMessageW(Field, WM_CHAR, 0x1A, 1); // Ctrl+Z
    EXPECT_EQ(S.Text("edtDataSize"), "123");
    EXPECT_EQ(Selection(), std::make_pair(DWORD{1}, DWORD{2}));
    // Delete takes the selected text.
    TWin32Session::Key(Field, VK_DELETE);
    EXPECT_EQ(S.Text("edtDataSize"), "13");
}

// The wheel steps the efficiency once it has the focus.
TEST(Win32MainWindow, WheelStepsAFocusedEfficiency) {
    TWin32Session S;
    HWND Field = S.Find("edtNetworkEfficiency");
    S.Focus("edtDataSize");
    SendMessageW(Field, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(S.Text("edtNetworkEfficiency"), "95");
    S.Focus("edtNetworkEfficiency");
    SendMessageW(Field, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), 0);
    EXPECT_EQ(S.Text("edtNetworkEfficiency"), "93");
}

TEST(Win32MainWindow, EnteringAZeroFieldSelectsItsText) {
    TWin32Session S;
    // At 0 the whole text is selected: a typed 7 replaces it.
    S.Focus("edtBandwidth");
    S.Focus("edtDataSize");
    SendMessageW(S.Find("edtDataSize"), WM_CHAR, L'7', 1);
    EXPECT_EQ(S.Text("edtDataSize"), "7");
    // Any other number is edited where the cursor is.
    S.Tab();
    S.Focus("edtDataSize");
    SendMessageW(S.Find("edtDataSize"), EM_SETSEL, 0, 0);
    SendMessageW(S.Find("edtDataSize"), WM_CHAR, L'1', 1);
    EXPECT_EQ(S.Text("edtDataSize"), "17.00");
}

TEST(Win32MainWindow, PastedNumberWithAUnitChoosesTheUnit) {
    TWin32Session S;
    S.Type("edtBandwidth", "8");
    test::SetClipboardText(S.Main(), L" 1,536.5 kb\r\n");

    S.Focus("edtDataSize");
    SendMessageW(S.Find("edtDataSize"), EM_SETSEL, 0, -1);
    SendMessageW(S.Find("edtDataSize"), WM_PASTE, 0, 0);
    EXPECT_EQ(S.Text("cbSizeUnit"), "KB");
    EXPECT_EQ(S.Text("edtDataSize"), "1536.5");
    EXPECT_EQ(S.Text("edtContentLength"), "1,573,376 Bytes");
    // Ctrl+V reaches the same paste, at the cursor.
    S.Type("edtDataSize", "2", false);
    SendMessageW(S.Find("edtDataSize"), WM_CHAR, 0x16, 1);
    EXPECT_EQ(S.Text("edtDataSize"), "21536.5");
    // Text that holds no number changes nothing.
    test::SetClipboardText(S.Main(), L"fast");
    SendMessageW(S.Find("edtDataSize"), WM_PASTE, 0, 0);
    EXPECT_EQ(S.Text("edtDataSize"), "21536.5");
}

TEST(Win32MainWindow, EfficiencyStepsByKeysAndArrowsWithinItsLimits) {
    TWin32Session S;
    HWND Field = S.Find("edtNetworkEfficiency");
    S.Focus("edtNetworkEfficiency");
    TWin32Session::Key(Field, VK_UP);
    EXPECT_EQ(S.Text("edtNetworkEfficiency"), "96");
    EXPECT_TRUE(S.Enabled("btn95"));
    for (int I = 0; I < 10; ++I) {
        TWin32Session::Key(Field, VK_UP);
    }
    EXPECT_EQ(S.Text("edtNetworkEfficiency"), "100");
    // The arrows beside the field: down by one.
    HWND Arrows = GetWindow(Field, GW_HWNDNEXT);
    NMUPDOWN Down{};
    Down.hdr.hwndFrom = Arrows;
    Down.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(Arrows));
    Down.hdr.code = UDN_DELTAPOS;
    Down.iDelta = -1;
    EXPECT_EQ(SendMessageW(S.Main(), WM_NOTIFY, Down.hdr.idFrom, reinterpret_cast<LPARAM>(&Down)), TRUE);
    EXPECT_EQ(S.Text("edtNetworkEfficiency"), "99");
    // The size field has no steps.
    S.Focus("edtDataSize");
    TWin32Session::Key(S.Find("edtDataSize"), VK_UP);
    EXPECT_EQ(S.Text("edtDataSize"), "0.00");
}

TEST(Win32MainWindow, PercentButtonsSetTheEfficiency) {
    TWin32Session S;
    S.Type("edtDataSize", "700");
    S.Type("edtBandwidth", "8");
    S.Click("btn80");
    EXPECT_EQ(S.Text("edtNetworkEfficiency"), "80");
    EXPECT_FALSE(S.Enabled("btn80"));
    EXPECT_TRUE(S.Enabled("btn95"));
    EXPECT_EQ(S.Text("edtActualSpeed"), "819.2 KB/s");
}

TEST(Win32MainWindow, RangeErrorIsReportedAndLosesNoInput) {
    TWin32Session S;
    S.Type("edtBandwidth", "1");
    S.Type("edtDataSize", "8");
    S.Choose("cbSizeUnit", "EB");
    ASSERT_EQ(S.Boxes.Messages.size(), 1u);
    EXPECT_EQ(S.Boxes.Messages[0].Text, TEstimatorForm::RangeErrorText);
    EXPECT_EQ(S.Boxes.Messages[0].Caption, "Zovorad");
    EXPECT_EQ(S.Text("edtDataSize"), "8.00");
    EXPECT_EQ(S.Text("edtContentLength"), "");
}

TEST(Win32MainWindow, ClearRestoresTheDefaults) {
    TWin32Session S;
    S.Choose("cbSizeUnit", "GB");
    S.Type("edtDataSize", "3");
    S.Type("edtBandwidth", "10");
    S.Click("btn50");
    S.Click("btnClear");
    EXPECT_EQ(S.Text("edtDataSize"), "0.00");
    EXPECT_EQ(S.Text("cbSizeUnit"), "MB");
    EXPECT_EQ(S.Text("edtBandwidth"), "0.000");
    EXPECT_EQ(S.Text("edtNetworkEfficiency"), "95");
    EXPECT_EQ(S.Text("edtEstimatedTime"), "");
}

TEST(Win32MainWindow, DetailsOpenBelowTheResultsAndAddToTheTime) {
    TWin32Session S;
    S.Type("edtDataSize", "10");
    S.Type("edtBandwidth", "100");
    RECT Closed{};
    GetWindowRect(S.Main(), &Closed);
    const RECT HelpClosed = test::PlaceIn(S.Main(), S.Find("btnHelp"));

    S.Click("btnDetails");
    EXPECT_TRUE(S.Checked("btnDetails"));
    EXPECT_TRUE(S.Shown("edtFiles"));
    EXPECT_TRUE(S.Shown("cbTransferMethod"));
    RECT Open{};
    GetWindowRect(S.Main(), &Open);
    EXPECT_GT(Open.bottom - Open.top, Closed.bottom - Closed.top);
    // The bottom row moved below the part.
    const RECT SetUp = test::PlaceIn(S.Main(), S.Find("edtSetupTime"));
    EXPECT_GE(test::PlaceIn(S.Main(), S.Find("btnHelp")).top, SetUp.bottom);

    const std::string DataOnly = S.Text("edtEstimatedTime");
    S.Type("edtFiles", "1000");
    S.Choose("cbTransferMethod", "HTTP, a connection per file");
    S.Type("edtRoundTrip", "50");
    EXPECT_NE(S.Text("edtEstimatedTime"), DataOnly);
    EXPECT_NE(S.Tip("edtEstimatedTime").find("files:"), std::string::npos);

    S.Click("btnDetails");
    EXPECT_FALSE(S.Shown("edtFiles"));
    EXPECT_EQ(test::PlaceIn(S.Main(), S.Find("btnHelp")).top, HelpClosed.top);
    EXPECT_EQ(S.Text("edtEstimatedTime"), DataOnly);
}

// A window low on the screen moves up as far as the opened details need,
// and not further; closing them moves nothing.
TEST(Win32MainWindow, OpeningTheDetailsKeepsTheWindowOnTheScreen) {
    TWin32Session S;
    MONITORINFO Monitor{};
    Monitor.cbSize = sizeof(Monitor);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(S.Main(), MONITOR_DEFAULTTONEAREST), &Monitor));
    const RECT Work = Monitor.rcWork;
    RECT Closed{};
    GetWindowRect(S.Main(), &Closed);
    SetWindowPos(S.Main(), nullptr, Closed.left, Work.bottom - (Closed.bottom - Closed.top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    S.Click("btnDetails");
    RECT Open{};
    GetWindowRect(S.Main(), &Open);
    EXPECT_GT(Open.bottom - Open.top, Closed.bottom - Closed.top);
    EXPECT_EQ(Open.bottom, Work.bottom);
    EXPECT_GE(Open.top, Work.top);
    EXPECT_EQ(Open.left, Closed.left);

    S.Click("btnDetails");
    RECT Shut{};
    GetWindowRect(S.Main(), &Shut);
    EXPECT_EQ(Shut.top, Open.top);
}

// The captions of a menu as it opens now; "-" for a separator, "[x]"
// after a checked item.
// The captions of a menu; "-" for a separator, Mark after an item in the
// state Marked.
std::vector<std::string> MenuCaptions(HMENU Menu, UINT Marked, const std::string& Mark) {
    std::vector<std::string> Captions;
    for (int I = 0; I < GetMenuItemCount(Menu); ++I) {
        const UINT State = GetMenuState(Menu, static_cast<UINT>(I), MF_BYPOSITION);
        wchar_t Caption[64] = {};
        GetMenuStringW(Menu, static_cast<UINT>(I), Caption, 64, MF_BYPOSITION);
        Captions.push_back((State & MF_SEPARATOR) ? "-"
                                                  : Narrow(Caption) + (State & Marked ? Mark : ""));
    }
    return Captions;
}

std::vector<std::string> ShownCaptions(TWin32Session& S, TPopupMenu& Model) {
    HMENU Menu = S.Binder().BuildMenu(Model);
    const std::vector<std::string> Captions = MenuCaptions(Menu, MF_CHECKED, " [x]");
    DestroyMenu(Menu);
    return Captions;
}

TEST(Win32MainWindow, TransferMenuShowsTheCommandOnlyWhenItIsUseful) {
    TWin32Session S;
    TPopupMenu& Menu = S.Program->Form().TransferMenu;
    const std::vector<std::string> Options = {
        "Convert automatically [x]", "Use the same multiple [x]", "Set maximum efficiency [x]"};
    auto With = [](std::vector<std::string> Head, const std::vector<std::string>& Tail) {
        Head.insert(Head.end(), Tail.begin(), Tail.end());
        return Head;
    };
    EXPECT_EQ(ShownCaptions(S, Menu), With({"Time to speed...", "-"}, Options));

    // Automatic conversion off: typing converts nothing until asked.
    S.ChooseCommand("miConvertAutomatically");
    S.Type("edtTransferSpeed", "100");
    EXPECT_EQ(S.Text("edtBandwidth"), "0.000");
    EXPECT_EQ(ShownCaptions(S, Menu),
              With({"Convert to bandwidth", "-", "Time to speed...", "-", "Convert automatically"},
                   {Options[1], Options[2]}));
    S.ChooseCommand("miConvertToBandwidth");
    EXPECT_EQ(S.Text("edtBandwidth"), "800.00");
    EXPECT_EQ(S.Text("cbBandwidthUnit"), "Kbps");
    EXPECT_EQ(S.Text("edtNetworkEfficiency"), "100");

    // An emptied speed field hides the command.
    S.Type("edtTransferSpeed", "");
    EXPECT_EQ(ShownCaptions(S, Menu).front(), "Time to speed...");
    EXPECT_EQ(ShownCaptions(S, S.Program->Form().SizeMenu),
              (std::vector<std::string>{"Local file...", "Remote file...", "-", "Volume...",
                                        "Directory..."}));
}

// A button that opens a menu shows a mark beside its picture, as the
// Linux program does; the others show their picture alone.
TEST(Win32MainWindow, MenuButtonsShowADropdownMark) {
    TWin32Session S;
    const auto PictureWidth = [&](const char* Name) {
        BUTTON_IMAGELIST Image{};
        SendMessageW(S.Find(Name), BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&Image));
        int Width = 0;
        int Height = 0;
        if (!Image.himl || !ImageList_GetIconSize(Image.himl, &Width, &Height)) {
            return std::pair{0, 0};
        }
        return std::pair{Width, Height};
    };
    for (const char* Name : {"btnDataSize", "btnTransferCalc", "btnPresets", "btnEfficiency"}) {
        SCOPED_TRACE(Name);
        const auto [Width, Height] = PictureWidth(Name);
        if (Height == 0) {
            continue; // a button without a picture ("...") has its caption
        }
        EXPECT_GT(Width, Height);
    }
    const auto [Width, Height] = PictureWidth("btnHelp");
    ASSERT_GT(Height, 0);
    EXPECT_EQ(Width, Height);
}

// A screen reader names each control by the label before it or its own
// text; a picture button by the text that its picture stands for. (The
// names that the models give explicitly are set through the system's
// accessibility annotations, which Wine does not read back.)
TEST(Win32MainWindow, ScreenReadersNameTheControls) {
    TWin32Session S;
    const std::pair<const char*, const char*> Names[] = {
        {"edtBandwidth", "Bandwidth:"},   // its label
        {"edtDataSize", "Data size:"},    // its label, Alt letter and all
        {"btnClear", "Clear"},            // its caption
        {"btnDataSize", "Get data size"}, // a picture
    };
    for (const auto& [Name, Said] : Names) {
        EXPECT_EQ(S.AccessibleName(Name), Said) << Name;
    }
}

TEST(Win32MainWindow, TabFollowsTheRowsAndPassesTheClosedDetails) {
    TWin32Session S;
    // btn95 is disabled at 95 and takes no focus; choose 50 instead.
    S.Click("btn50");
    std::vector<std::string> Expected;
    for (const std::string& Name : test::MainWindowTabOrder) {
        if (Name != "btn50" && S.Shown(Name)) {
            Expected.push_back(Name);
        }
    }
    ASSERT_LT(Expected.size(), test::MainWindowTabOrder.size() - 5); // the details are closed
    EXPECT_EQ(S.TabWalk("edtDataSize", Expected.size()), Expected);
    // Alt and a label's letter reach the label's field.
    EXPECT_EQ(GetNextDlgTabItem(S.Main(), S.Find("lblBandwidth"), FALSE), S.Find("edtBandwidth"));
}

// Alt and a label's letter move the focus to the label's field, as in a
// dialog, and type nothing into the field that had it.
TEST(Win32MainWindow, AltAndALabelsLetterReachItsField) {
    TWin32Session S;
    S.Type("edtDataSize", "700", false);
    ASSERT_EQ(GetFocus(), S.Find("edtDataSize"));
    for (const auto& [Letter, Field] : {std::pair{L'b', "edtBandwidth"},
                                        std::pair{L't', "edtTransferSpeed"},
                                        std::pair{L'n', "edtNetworkEfficiency"},
                                        std::pair{L'd', "edtDataSize"}}) {
        SCOPED_TRACE(Field);
        MSG Alt{GetFocus(), WM_SYSCHAR, Letter, 1 << 29, 0, {}};
        EXPECT_TRUE(S.Window().PreTranslate(Alt));
        EXPECT_EQ(GetFocus(), S.Find(Field));
    }
    // Left, the field shows its number in its format; no letter went in.
    EXPECT_EQ(S.Text("edtDataSize"), "700.00");
    EXPECT_EQ(S.Text("edtBandwidth"), "0.000");
}

TEST(Win32MainWindow, HelpKeyAndCopySummary) {
    TWin32Session S;
    S.Type("edtDataSize", "700");
    S.Type("edtBandwidth", "8");
    MSG F1{S.Find("edtDataSize"), WM_KEYDOWN, VK_F1, 1, 0, {}};
    EXPECT_TRUE(S.Window().PreTranslate(F1));
    ASSERT_EQ(S.Boxes.Messages.size(), 1u);
    EXPECT_EQ(S.Boxes.Messages[0].Caption, "Help");

    S.Window().CopySummary();
    const std::string Copied = test::ClipboardText(S.Main());
    EXPECT_EQ(Copied, S.Program->Form().SummaryText());
    EXPECT_EQ(Copied.rfind("700", 0), 0u) << Copied;
}

// Opens the context menu of a result field as the menu key does, reads it
// from a timer inside the menu's own loop and types Key there (0: closes it
// without a choice). The items as shown: "-" a separator, " [off]" after a
// disabled item.
std::vector<std::string> UseResultMenu(TWin32Session& S, const std::string& Field, wchar_t Key) {
    static std::vector<std::string> Shown;
    static wchar_t Choice;
    static HWND Owner;
    static int Ticks;
    Shown.clear();
    Choice = Key;
    Owner = S.Main();
    Ticks = 0;
    const UINT_PTR Timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR Id, DWORD) {
        HWND Popup = FindWindowW(L"#32768", nullptr);
        HMENU Menu = Popup ? reinterpret_cast<HMENU>(SendMessageW(Popup, MN_GETHMENU, 0, 0)) : nullptr;
        if (!Menu) {
            if (++Ticks > 500) {
                KillTimer(nullptr, Id);
                EndMenu();
            }
            return;
        }
        KillTimer(nullptr, Id);
        Shown = MenuCaptions(Menu, MF_GRAYED, " [off]");
        if (Choice) {
            PostMessageW(Owner, WM_CHAR, Choice, 1);
        } else {
            EndMenu();
        }
    });
    HWND Edit = S.Find(Field);
    SendMessageW(Edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Edit), MAKELPARAM(-1, -1));
    KillTimer(nullptr, Timer);
    return Shown;
}

TEST(Win32MainWindow, ResultMenusOfferTheSummaryBesideTheirOwnCopy) {
    TWin32Session S;
    test::SetClipboardText(S.Main(), L"before");
    // Without a result there is nothing to copy.
    EXPECT_EQ(UseResultMenu(S, "edtEstimatedTime", 0),
              (std::vector<std::string>{"&Copy\tCtrl+C [off]", "-", "Select &All\tCtrl+A [off]", "-",
                                        "Copy &summary\tCtrl+Shift+C [off]"}));

    // 4.7 GB at 100 Mbps and 95 %.
    S.Choose("cbSizeUnit", "GB");
    S.Type("edtDataSize", "4.7");
    S.Type("edtBandwidth", "100");
    const std::string Summary =
        "4.70 GB at 100.000 Mbps, 95 % efficiency: 11.88 MB/s, 6 minutes, 45 seconds";
    for (const char* Field : {"edtActualSpeed", "edtContentLength", "edtEstimatedTime"}) {
        SCOPED_TRACE(Field);
        test::SetClipboardText(S.Main(), L"before");
        EXPECT_EQ(UseResultMenu(S, Field, L's'),
                  (std::vector<std::string>{"&Copy\tCtrl+C [off]", "-", "Select &All\tCtrl+A", "-",
                                            "Copy &summary\tCtrl+Shift+C"}));
        EXPECT_EQ(test::ClipboardText(S.Main()), Summary);
        // The field's own Copy takes what is selected in it.
        UseResultMenu(S, Field, L'a');
        EXPECT_EQ(UseResultMenu(S, Field, L'c').front(), "&Copy\tCtrl+C");
        EXPECT_EQ(test::ClipboardText(S.Main()), S.Text(Field));
    }
}

// The details' fifth number, the set-up round trips, adds its round trips
// to the set-up, which the estimated time's hint shows part by part.
TEST(Win32MainWindow, SetUpExchangesAddTheirRoundTripsToTheSetUp) {
    TWin32Session S;
    // 8 MB at 16 Mbps in decimal units and 100 %: 4 seconds of data.
    S.Click("chkDecimalUnits");
    S.Type("edtNetworkEfficiency", "100");
    S.Type("edtDataSize", "8");
    S.Type("edtBandwidth", "16");
    S.Click("btnDetails");
    EXPECT_TRUE(S.Shown("edtSetupRoundTrips"));
    EXPECT_EQ(S.Text("lblSetupRoundTrips"), "Set-up e&xchanges:");
    // Its label's Alt letter reaches it.
    EXPECT_EQ(GetNextDlgTabItem(S.Main(), S.Find("lblSetupRoundTrips"), FALSE),
              S.Find("edtSetupRoundTrips"));
    S.Type("edtFiles", "2000");
    S.Type("edtRoundTrip", "20");
    S.Choose("cbTransferMethod", "HTTP, one connection");
    S.Type("edtSetupTime", "1.4");
    const auto FirstLine = [&] {
        const std::string Tip = S.Tip("edtEstimatedTime");
        return Tip.substr(0, Tip.find('\n'));
    };

    S.Type("edtSetupRoundTrips", "3");
    EXPECT_EQ(S.Text("edtSetupRoundTrips"), "3.0");
    EXPECT_EQ(S.Text("edtEstimatedTime"), "46 seconds");
    EXPECT_EQ(FirstLine(), "Data: 4.51 seconds; files: 40.10 seconds (2,000 \u00d7 20.05 "
                           "milliseconds); slow start: 0.02 seconds; set-up: 1.46 seconds "
                           "(1.4 seconds + 3 round trips)");
    EXPECT_TRUE(S.Boxes.Messages.empty());
}

// Nothing is clipped at 96 and 144 dpi: every label ends before its field,
// every caption fits its control, the lists are as tall as the fields, and
// the window holds every control.
TEST(Win32MainWindow, LayoutFitsItsTextsAtEveryScale) {
    TWin32Session S;
    S.Click("btnDetails"); // every control shown
    for (int Dpi : {96, 144}) {
        SCOPED_TRACE(Dpi);
        S.Window().Layout(Dpi);
        test::ExpectNothingClipped(S.Binder(), S.Program->Form().Controls());
        const RECT Edit = test::PlaceIn(S.Main(), S.Find("edtDataSize"));
        for (const char* List : {"cbSizeUnit", "cbTransferMethod"}) {
            const RECT Box = test::PlaceIn(S.Main(), S.Find(List));
            EXPECT_EQ(Box.bottom - Box.top, Edit.bottom - Edit.top) << List;
        }
    }
    RECT At96{};
    S.Window().Layout(96);
    GetClientRect(S.Main(), &At96);
    RECT At144{};
    S.Window().Layout(144);
    GetClientRect(S.Main(), &At144);
    EXPECT_NEAR(At144.right, At96.right * 1.5, At96.right * 0.1);
}
