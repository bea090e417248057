// The speed and bandwidth dialogs on screen, reached from the main window's
// menus and driven through their real widgets as a user drives them:
// choosing rows with the mouse, typing into the fields, pressing buttons
// and keys, then reading what the main window shows.
#include "platform/qt/MainWindow.h"
#include "platform/qt/QtModalHost.h"
#include "platform/qt/SpeedDialogViews.h"
#include "platform/qt/Zovorad.h"
#include "speedsources/SpeedSources.h"
#include "speedsources/TimeDlg.h"
#include "tests/gui/DialogScripts.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/ListViewSupport.h"
#include "tests/speedsources/RecordedAdapters.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <deque>
#include <functional>
#include <memory>

using namespace zovorad;
using test::ChooseIn;
using test::ClickIn;
using test::ClickRow;
using test::FindIn;
using test::TDialogScripts;
using test::TextOf;
using test::TypeInto;

namespace {

// How a row is confirmed.
enum class TConfirm { OkButton, DoubleClick, EnterKey };

} // namespace

// Lets QTest::addColumn and QFETCH carry a TConfirm in a data row. The macro has to stand at
// global scope, so the unnamed namespace is closed before it.
Q_DECLARE_METATYPE(TConfirm)

class SpeedDialogsTest : public test::TSessionTest {
    Q_OBJECT

private:
    // The session gets a pointer to this object, not a list of cards, so a test can add, swap or
    // remove cards after the session has opened and still reach the dialog.
    test::TRecordedAdapterSource Adapters;
    // Holds one script per dialog that is expected to open, run in the order they were registered.
    // It is built over the current session's host, so it has to be created after OpenSession.
    std::unique_ptr<TDialogScripts> Scripts;

    // The program over the recorded network cards, with the separators "."
    // and "," as the expected texts are written.
    TZovoradOptions SessionOptions() override {
        TZovoradOptions Result;
        Result.Locale = TLocaleSeparators{};
        // The address stays good for the whole session because Adapters is a member of the fixture
        // and is only ever assigned in place.
        Result.Cards = &Adapters;
        return Result;
    }

    // Register the dialog's script with Expect before calling this: the script runs while the call
    // is in progress, and the tests read the main window's fields straight after it.
    void ChooseMenuItem(const char* Button, const char* Item) {
        test::ChooseMenuItem(Window(), Button, Item);
    }

    // Selects Caption's row in the dialog's list and confirms it.
    static void ConfirmRow(TQtDialog& Dialog, const QString& Caption, TConfirm How) {
        // Shared by the preset and network card tests, as both dialogs call their list "ListView".
        // QVERIFY returns from the function it stands in, so a failure here ends this helper and
        // not the script that called it.
        auto* List = FindIn<QTreeView>(Dialog, QStringLiteral("ListView"));
        // The row is looked up by its text, under a group header as well as at the top level. The
        // check that follows turns a misspelt caption into a failure that names it.
        const QModelIndex Row = test::RowOf(List, Caption);
        QVERIFY2(Row.isValid(), qPrintable(Caption));
        switch (How) {
        case TConfirm::OkButton:
            // The click has to come first, since OK is disabled until a row is selected.
            ClickRow(List, Row);
            QVERIFY(FindIn(Dialog, QStringLiteral("btnOk"))->isEnabled());
            ClickIn(Dialog, "btnOk");
            break;
        case TConfirm::DoubleClick:
            // The third argument makes it a double click, which selects and confirms in one go
            // without touching OK.
            ClickRow(List, Row, true);
            break;
        case TConfirm::EnterKey:
            ClickRow(List, Row);
            // The key goes to the list and not to the button, so this covers Enter while the list
            // has the focus.
            QTest::keyClick(List, Qt::Key_Return);
            break;
        }
        // Whichever way was used, the dialog must already be closed when the simulated input
        // returns; no waiting is involved.
        QVERIFY(!Dialog.isVisible());
    }

private slots:
    // Every test starts with no card recorded.
    void init() {
        StartAfresh();
        // Assigning a fresh value also undoes what a test changed besides the cards, such as
        // Available being set to false. It comes before OpenSession so that the session never sees
        // the previous test's cards.
        Adapters = {};
        OpenSession(SessionOptions());
        // Needs the Session that the line above has just opened.
        Scripts = std::make_unique<TDialogScripts>(Session->Host());
    }

    void cleanup() {
        // Checks inside a script prove nothing if its dialog never opened, so a script left over
        // fails the test here.
        QVERIFY2(Scripts->AllRun(), "a dialog that was expected did not open");
        // The scripts were built over the session's host, so they go before the base class cleans
        // up, in the reverse order of init().
        Scripts.reset();
        TSessionTest::cleanup();
    }

    // --- Bandwidth presets --------------------------------------------------

    void presetSetsTheBandwidth_data() {
        // The column names must match the QFETCH variables and the second argument of QTEST in the
        // test below.
        QTest::addColumn<QString>("Row");
        QTest::addColumn<TConfirm>("How");
        QTest::addColumn<QString>("Bandwidth");
        QTest::addColumn<QString>("Unit");
        QTest::addColumn<QString>("Eta"); // of 700 MB at 100 % efficiency

        // 700 MB are 5600 megabits, and 5600 / 100 gives 56 seconds. MB and Mbps use the same mega
        // here, so no factor of 1.048 comes in.
        QTest::newRow("network row, OK button")
            << "Ethernet 100BASE-T" << TConfirm::OkButton << "100.000"
            << "Mbps"
            << "56 seconds";
        // Shows that the step between units is 1024: 700 * 1024 * 8 / 56 = 102400 seconds, which
        // is 1 day (86400) plus 4 hours (14400), 26 minutes (1560) and 40 seconds.
        QTest::newRow("kilobits, double click")
            << "Dialup modem 56K" << TConfirm::DoubleClick << "56.00"
            << "Kbps"
            << "1 day, 4 hours, 26 minutes, 40 seconds";
        // 700 * 8 / 1024 is about 5.47 gigabits, which takes about 1.09 seconds at 5 Gbps and is
        // shown as a whole second. The row sits in the second group, so the list must be scrolled
        // to reach it.
        QTest::newRow("bus row far down the list, Enter")
            << "USB SuperSpeed (USB 3.0)" << TConfirm::EnterKey << "5.000"
            << "Gbps"
            << "1 second";
    }

    // Runs once per data row. Size and efficiency are filled in first, so that the new bandwidth
    // alone decides the estimated time.
    void presetSetsTheBandwidth() {
        QFETCH(QString, Row);
        QFETCH(TConfirm, How);
        TypeInto(Window(), "edtDataSize", "700");
        TypeInto(Window(), "edtNetworkEfficiency", "100");
        Scripts->Expect([Row, How](TQtDialog& Dialog) { ConfirmRow(Dialog, Row, How); });
        ChooseMenuItem("btnPresets", "miPresets");

        // QTEST compares with the named column of the current data row, so the three results are
        // checked together: the number, its unit and the estimate derived from them.
        QTEST(Text("edtBandwidth"), "Bandwidth");
        QTEST(Text("cbBandwidthUnit"), "Unit");
        QTEST(Text("edtEstimatedTime"), "Eta");
        // The other inputs stay.
        QCOMPARE(Text("edtDataSize"), QStringLiteral("700.00"));
        QCOMPARE(Text("edtNetworkEfficiency"), QStringLiteral("100"));
        // Taking a preset must not raise a message box.
        QVERIFY(Boxes->Messages.empty());
    }

    // One long script in which the steps build on each other: the buses group is folded halfway
    // through, so the later steps use rows of the networks group. The 3 Mbps typed before the
    // dialog opens shows at the end that cancelling changed nothing.
    void presetsDialogAsItOpens() {
        Scripts->Expect([](TQtDialog& Dialog) {
            QCOMPARE(Dialog.windowTitle(), QStringLiteral("Bandwidth presets"));
            auto* List = FindIn<QTreeView>(Dialog, QStringLiteral("ListView"));
            // The header is hidden, yet the model still carries the column titles, which the next
            // lines read from it.
            QVERIFY(List->isHeaderHidden());
            QCOMPARE(List->model()->columnCount(), 2);
            QCOMPARE(test::HeaderText(List, 0), QStringLiteral("Name"));
            QCOMPARE(test::HeaderText(List, 1), QStringLiteral("Speed"));

            // Two groups with their subtitles, 66 and 35 rows, all open.
            using test::CellText;
            using test::ChildRow;
            QCOMPARE(test::TopRowCount(List), 2);
            const QModelIndex Networks = test::TopRow(List, 0);
            const QModelIndex Buses = test::TopRow(List, 1);
            QVERIFY(CellText(Networks).contains(QStringLiteral("Networks")));
            QVERIFY(CellText(Networks).contains(QStringLiteral("World wide network standards")));
            QVERIFY(CellText(Buses).contains(QStringLiteral("Computer buses")));
            QVERIFY(
                CellText(Buses).contains(QStringLiteral("Highly used buses in popular devices")));
            // The row numbers used further down (65, 50, 35 and 29) rely on these counts and on
            // the order of the rows, so a change to the preset tables has to be followed here.
            QCOMPARE(test::ChildCount(Networks), 66);
            QCOMPARE(test::ChildCount(Buses), 35);
            QVERIFY(List->isExpanded(Networks) && List->isExpanded(Buses));
            QCOMPARE(CellText(ChildRow(Networks, 0), 0), QStringLiteral("110 baud modem"));
            QCOMPARE(CellText(ChildRow(Networks, 0), 1), QStringLiteral("0.11 Kbps"));
            QCOMPARE(CellText(ChildRow(Buses, 0), 0),
                     QStringLiteral("Single Density 8\" FM Floppy Disk Controller (160 KB)"));
            // Every speed is in view, beside its name.
            const QRect Viewport = List->viewport()->rect();
            // Two samples: the last network row and the bus row with the longest name, where a
            // wide name column is most likely to squeeze the speed.
            for (const QModelIndex& Row : {ChildRow(Networks, 65), ChildRow(Buses, 29)}) {
                // The bare width of the text in the list's font. The column must be strictly
                // wider, as a cell needs some room around its text.
                const int SpeedWidth = List->fontMetrics().horizontalAdvance(CellText(Row, 1));
                QVERIFY2(List->columnWidth(1) > SpeedWidth, qPrintable(CellText(Row, 1)));
            }
            // The right edge of the speed column lies inside the viewport, so the speeds can be
            // read without scrolling sideways.
            QVERIFY(List->columnViewportPosition(1) + List->columnWidth(1) <= Viewport.width());
            QVERIFY(List->columnWidth(0) > List->columnWidth(1));

            // Nothing selected: OK is disabled and Enter does nothing.
            QVERIFY(test::SelectedRows(List).isEmpty());
            QVERIFY(!FindIn(Dialog, QStringLiteral("btnOk"))->isEnabled());
            // OK being disabled does not by itself cover the keyboard, so Enter is tried on the
            // list as well.
            QTest::keyClick(List, Qt::Key_Return);
            QVERIFY(Dialog.isVisible());
            // A group header is no choice: double-clicking it folds the
            // group and selects nothing.
            ClickRow(List, Buses, true);
            QVERIFY(Dialog.isVisible());
            QVERIFY(!List->isExpanded(Buses));
            QVERIFY(!FindIn(Dialog, QStringLiteral("btnOk"))->isEnabled());

            // Selecting enables OK; clearing the selection disables it again.
            ClickRow(List, ChildRow(Networks, 50));
            QVERIFY(FindIn(Dialog, QStringLiteral("btnOk"))->isEnabled());
            // visualRect gives viewport coordinates, so the row has to be scrolled into view or
            // the click below would land outside the visible area.
            List->scrollTo(ChildRow(Networks, 50));
            // Ctrl+click toggles a row, and is the way to deselect a selected one with the mouse.
            QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              List->visualRect(ChildRow(Networks, 50)).center());
            QVERIFY(test::SelectedRows(List).isEmpty());
            QVERIFY(!FindIn(Dialog, QStringLiteral("btnOk"))->isEnabled());
            // After the Ctrl+click the row is no longer selected but is still the list's current
            // one. Enter must go by the selection, or it would confirm a row that the user has
            // just cleared.
            QTest::keyClick(List, Qt::Key_Return);
            QVERIFY(Dialog.isVisible());

            // Esc cancels.
            QTest::keyClick(List, Qt::Key_Escape);
            QVERIFY(!Dialog.isVisible());
        });
        // Runs before the dialog opens, although it stands after the script: Expect only stores
        // the script.
        TypeInto(Window(), "edtBandwidth", "3");
        ChooseMenuItem("btnPresets", "miPresets");
        QCOMPARE(Text("edtBandwidth"), QStringLiteral("3.000"));
        QCOMPARE(Text("cbBandwidthUnit"), QStringLiteral("Mbps"));
    }

    // Even the longest label shows whole, so no tooltip repeats it; a group
    // row shows its subtitle below the header.
    void presetsAreReadable() {
        Scripts->Expect([](TQtDialog& Dialog) {
            auto* List = FindIn<QTreeView>(Dialog, QStringLiteral("ListView"));
            using test::ChildRow;
            const QModelIndex Buses = test::TopRow(List, 1);
            // Returns the tooltip shown over one cell, or an empty string if there is none, so the
            // comparisons below can state "no tooltip" as QString().
            auto TipOver = [List](const QModelIndex& Row, int Column) {
                List->scrollTo(Row);
                // visualRect describes the first column's cell without the tree's indentation. The
                // next two lines stretch it to the whole width of the column asked for; setLeft
                // moves only the left edge and so changes the width, which is why setWidth comes
                // after it.
                QRect Cell = List->visualRect(Row);
                Cell.setLeft(List->columnViewportPosition(Column));
                Cell.setWidth(List->columnWidth(Column));
                QToolTip::hideText(); // the tip fades out first
                // Without the wait, a tip still fading from the previous call would be taken for
                // this cell's. On a timeout the returned text makes the caller's comparison fail
                // with a readable reason.
                if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, test::UiTimeoutMs)) {
                    return QStringLiteral("(the last tooltip stays)");
                }
                // Sends the tooltip event directly, so the test depends neither on the hover delay
                // nor on where the real mouse pointer is. The event needs the position twice,
                // relative to the viewport and on the screen.
                QHelpEvent Hover(QEvent::ToolTip, Cell.center(),
                                 List->viewport()->mapToGlobal(Cell.center()));
                QApplication::sendEvent(List->viewport(), &Hover);
                return QToolTip::isVisible() ? QToolTip::text() : QString();
            };
            const QString Long = QStringLiteral(
                "Ultra Wide SCSI (16 bits/20 MHz)/Ultra-2 SCSI 40 (Fast-40 SCSI) (8 bits/40 MHz)");
            // Makes sure that row 29 really is the long name before its missing tooltip is taken
            // to mean anything.
            QCOMPARE(test::CellText(ChildRow(Buses, 29)), Long);
            QCOMPARE(TipOver(ChildRow(Buses, 29), 0), QString());
            QCOMPARE(TipOver(ChildRow(test::TopRow(List, 0), 35), 0), QString()); // "E1" fits
            QCOMPARE(TipOver(ChildRow(Buses, 29), 1), QString());                 // "320 Mbps"

            const int ItemHeight = List->visualRect(ChildRow(Buses, 0)).height();
            // The subtitle takes a second line, so a group row must be at least one and a half
            // times as high as a plain one: with 20 pixel rows, at least 30.
            QVERIFY(List->visualRect(Buses).height() >= ItemHeight * 3 / 2);
            ClickIn(Dialog, "btnCancel");
        });
        ChooseMenuItem("btnPresets", "miPresets");
    }

    // Two scripts for two openings: the first picks a row and the second must find neither that
    // selection nor an enabled OK button.
    void presetsDialogKeepsNothingFromTheLastOpening() {
        Scripts->Expect([](TQtDialog& Dialog) {
            ConfirmRow(Dialog, QStringLiteral("E1"), TConfirm::OkButton);
        });
        Scripts->Expect([](TQtDialog& Dialog) {
            auto* List = FindIn<QTreeView>(Dialog, QStringLiteral("ListView"));
            QVERIFY(test::SelectedRows(List).isEmpty());
            QVERIFY(!FindIn(Dialog, QStringLiteral("btnOk"))->isEnabled());
            ClickIn(Dialog, "btnCancel");
        });
        ChooseMenuItem("btnPresets", "miPresets");
        ChooseMenuItem("btnPresets", "miPresets");
        // The value from the first opening, untouched by the cancelled second one.
        QCOMPARE(Text("edtBandwidth"), QStringLiteral("2.048"));
    }

    // --- Network cards ------------------------------------------------------

    void networkCardSetsTheBandwidth_data() {
        QTest::addColumn<QString>("Row");
        QTest::addColumn<TConfirm>("How");
        QTest::addColumn<QString>("Bandwidth");
        QTest::addColumn<QString>("Unit");

        // The cards report bits per second and are scaled in steps of 1000: 100000000 becomes
        // exactly 100.000 Mbps. The 1024 steps of the preset estimates do not apply to this
        // conversion.
        QTest::newRow("100 Mbit/s card") << "eth1" << TConfirm::OkButton << "100.000"
                                         << "Mbps";
        QTest::newRow("1 Gbit/s card, double click") << "eth0" << TConfirm::DoubleClick << "1.000"
                                                     << "Gbps";
        QTest::newRow("10 Gbit/s card, Enter") << "eth2" << TConfirm::EnterKey << "10.000"
                                               << "Gbps";
    }

    // Each run adds the same four cards and confirms a different one, so the checks of the list
    // itself repeat for each way of confirming.
    void networkCardSetsTheBandwidth() {
        QFETCH(QString, Row);
        QFETCH(TConfirm, How);
        Adapters.Add("eth0", "Gigabit Ethernet card", 1000000000);
        Adapters.Add("eth1", "Fast Ethernet card", 100000000);
        // Larger than 32 bits can hold, so it also shows that the speed keeps its full value from
        // the source to the main window.
        Adapters.Add("eth2", "10 Gigabit card", 10000000000u);
        // Listed like the others, with "unknown" in place of a speed.
        Adapters.Add("tun0", "Tunnel", test::TRecordedAdapterSource::UnknownSpeed);
        TypeInto(Window(), "edtDataSize", "700");
        Scripts->Expect([Row, How](TQtDialog& Dialog) {
            QCOMPARE(Dialog.windowTitle(), QStringLiteral("Network cards"));
            auto* List = FindIn<QTreeView>(Dialog, QStringLiteral("ListView"));
            // Each card by its name, its hardware and link speed beside it,
            // under column titles.
            QVERIFY(!List->isHeaderHidden());
            QCOMPARE(List->model()->columnCount(), 5);
            QCOMPARE(test::HeaderText(List, 0), QStringLiteral("Name"));
            QCOMPARE(test::HeaderText(List, 1), QStringLiteral("Description"));
            QCOMPARE(test::HeaderText(List, 2), QStringLiteral("Link speed"));
            QCOMPARE(test::TopRowCount(List), 4);
            const QStringList Names = {"eth0", "eth1", "eth2", "tun0"};
            const QStringList Descriptions = {"Gigabit Ethernet card", "Fast Ethernet card",
                                              "10 Gigabit card", "Tunnel"};
            const QStringList Speeds = {"1 Gbps", "100 Mbps", "10 Gbps", "unknown"};
            // The rows must come in the order in which the cards were added, since all three
            // columns are compared by position.
            for (int I = 0; I < 4; ++I) {
                QCOMPARE(test::CellText(test::TopRow(List, I), 0), Names[I]);
                QCOMPARE(test::CellText(test::TopRow(List, I), 1), Descriptions[I]);
                QCOMPARE(test::CellText(test::TopRow(List, I), 2), Speeds[I]);
            }
            // No row is selected yet, so neither of the buttons that would take over a value may
            // be enabled.
            QVERIFY(!FindIn(Dialog, QStringLiteral("btnOk"))->isEnabled());
            QVERIFY(!FindIn(Dialog, QStringLiteral("btnUseRate"))->isEnabled());
            ConfirmRow(Dialog, Row, How);
        });
        ChooseMenuItem("btnPresets", "miAdapters");

        QTEST(Text("edtBandwidth"), "Bandwidth");
        QTEST(Text("cbBandwidthUnit"), "Unit");
        // A size of 700 was typed beforehand, so an estimate must appear once a bandwidth is set.
        QVERIFY(!Text("edtEstimatedTime").isEmpty());
    }

    // A card whose link speed is unknown does not wipe the bandwidth: OK is
    // disabled, the line under the list says why, a double click does
    // nothing and the dialog stays open.
    void networkCardWithoutKnownSpeedKeepsTheBandwidth() {
        // A speed of 0 counts as unknown, just as UnknownSpeed does.
        Adapters.Add("lo", "lo", 0);
        TypeInto(Window(), "edtDataSize", "700");
        TypeInto(Window(), "edtBandwidth", "8");
        Scripts->Expect([this](TQtDialog& Dialog) {
            auto* List = FindIn<QTreeView>(Dialog, QStringLiteral("ListView"));
            ClickRow(List, test::RowOf(List, QStringLiteral("lo")), true);
            QVERIFY(Dialog.isVisible());
            QVERIFY(!FindIn(Dialog, QStringLiteral("btnOk"))->isEnabled());
            // The reason is given in the dialog's own label, so no message box may appear for the
            // same thing.
            QVERIFY(Boxes->Messages.empty());
            QVERIFY(FindIn<QLabel>(Dialog, QStringLiteral("lblRateTaken"))
                        ->text()
                        .startsWith(QStringLiteral("The link speed of \"lo\" is not known")));
            ClickIn(Dialog, "btnCancel");
        });
        ChooseMenuItem("btnPresets", "miAdapters");
        QCOMPARE(Text("edtBandwidth"), QStringLiteral("8.000"));
        QCOMPARE(Text("cbBandwidthUnit"), QStringLiteral("Mbps"));
        QVERIFY(!Text("edtEstimatedTime").isEmpty());
    }

    // The selection follows the row number and not the card. The script starts with eth2 selected
    // in row 2; after the swap the list reads eth2, eth1, eth0 and row 2 shows eth0.
    void networkCardsRefreshKeepsTheRowByPosition() {
        Adapters.Add("eth0", "First card", 10000000);
        Adapters.Add("eth1", "Second card", 100000000);
        Adapters.Add("eth2", "Third card", 1000000000);
        Scripts->Expect([this](TQtDialog& Dialog) {
            auto* List = FindIn<QTreeView>(Dialog, QStringLiteral("ListView"));
            ClickRow(List, test::TopRow(List, 2));
            // The system now lists the cards in another order: the same row
            // stays selected, whatever card it shows.
            std::swap(Adapters.Adapters[0], Adapters.Adapters[2]);
            // Refresh reads the source again, and only then does the swapped order show in the
            // list.
            ClickIn(Dialog, "btnRefresh");
            QCOMPARE(test::CellText(test::TopRow(List, 0)), QStringLiteral("eth2"));
            QCOMPARE(test::SelectedRows(List).size(), 1);
            QCOMPARE(test::CellText(test::SelectedRows(List).first()), QStringLiteral("eth0"));
            QVERIFY(FindIn(Dialog, QStringLiteral("btnOk"))->isEnabled());

            // One card fewer: the row is gone, nothing is selected.
            Adapters.Adapters.pop_back();
            // The list is now eth2, eth1. Row 2 no longer exists, and the selection is dropped
            // instead of moving to the new last row.
            ClickIn(Dialog, "btnRefresh");
            QCOMPARE(test::TopRowCount(List), 2);
            QVERIFY(test::SelectedRows(List).isEmpty());
            QVERIFY(!FindIn(Dialog, QStringLiteral("btnOk"))->isEnabled());
            // Row 1 is eth1 at 100000000 bits per second, which gives the 100.000 Mbps checked at
            // the end. It also shows that the list still works after its selection was lost.
            ClickRow(List, test::TopRow(List, 1));
            ClickIn(Dialog, "btnOk");
        });
        ChooseMenuItem("btnPresets", "miAdapters");
        QCOMPARE(Text("edtBandwidth"), QStringLiteral("100.000"));
        QCOMPARE(Text("cbBandwidthUnit"), QStringLiteral("Mbps"));
    }

    // An unavailable source gives an empty list and not an error. Refresh and Enter are both
    // tried, as neither may enable OK or close the dialog.
    void noNetworkCardsLeaveOnlyCancel() {
        Adapters.Available = false;
        TypeInto(Window(), "edtBandwidth", "3");
        Scripts->Expect([](TQtDialog& Dialog) {
            auto* List = FindIn<QTreeView>(Dialog, QStringLiteral("ListView"));
            QCOMPARE(test::TopRowCount(List), 0);
            QVERIFY(!FindIn(Dialog, QStringLiteral("btnOk"))->isEnabled());
            ClickIn(Dialog, "btnRefresh");
            QVERIFY(!FindIn(Dialog, QStringLiteral("btnOk"))->isEnabled());
            QTest::keyClick(List, Qt::Key_Return);
            QVERIFY(Dialog.isVisible());
            ClickIn(Dialog, "btnCancel");
        });
        ChooseMenuItem("btnPresets", "miAdapters");
        QCOMPARE(Text("edtBandwidth"), QStringLiteral("3.000"));
    }

    // --- Transfer time ------------------------------------------------------

    void timeToSpeed_data() {
        // The switch decides only whether the typed size reaches the main window. The computed
        // speed is the same in both rows.
        QTest::addColumn<bool>("UseNewSize");
        QTest::addColumn<QString>("DataSize"); // the main window's afterwards
        QTest::newRow("new size taken over") << true << "700.00";
        QTest::newRow("new size not used") << false << "0.00";
    }

    // 700 MB in 11 minutes 40 seconds, which is 700 seconds, gives 1 MB/s, and from that 8 Mbps.
    void timeToSpeed() {
        QFETCH(bool, UseNewSize);
        Scripts->Expect([UseNewSize](TQtDialog& Dialog) {
            QCOMPARE(Dialog.windowTitle(), QStringLiteral("Transfer time"));
            // Opened with the estimator's size: nothing to use yet, no OK.
            QCOMPARE(TextOf(FindIn(Dialog, QStringLiteral("edtDataSize"))), QStringLiteral("0.00"));
            QCOMPARE(TextOf(FindIn(Dialog, QStringLiteral("cbSizeUnit"))), QStringLiteral("MB"));
            auto* Units = FindIn<QComboBox>(Dialog, QStringLiteral("cbSizeUnit"));
            QCOMPARE(Units->count(), 7);
            // More than the 7 units, so the drop-down list shows them all without scrolling.
            QCOMPARE(Units->maxVisibleItems(), 9);
            // Ticked but disabled as the dialog opens; it becomes enabled once the size typed is a
            // new one.
            QVERIFY(!FindIn(Dialog, QStringLiteral("chkUseNewSize"))->isEnabled());
            QVERIFY(FindIn<QCheckBox>(Dialog, QStringLiteral("chkUseNewSize"))->isChecked());
            QVERIFY(!FindIn(Dialog, QStringLiteral("btnOk"))->isEnabled());
            QCOMPARE(QApplication::focusWidget(), FindIn(Dialog, QStringLiteral("edtDataSize")));

            TypeInto(Dialog, "edtDataSize", "700");
            QVERIFY(FindIn(Dialog, QStringLiteral("chkUseNewSize"))->isEnabled());
            // A size alone is not enough: OK also needs a period, which the next two lines supply.
            QVERIFY(!FindIn(Dialog, QStringLiteral("btnOk"))->isEnabled());
            TypeInto(Dialog, "edtMinutes", "11");
            TypeInto(Dialog, "edtSeconds", "40");
            if (!UseNewSize) {
                // The box starts ticked, so one click switches it off. OK must stay enabled either
                // way, as the speed can be computed without handing the size over.
                ClickIn(Dialog, "chkUseNewSize");
            }
            QVERIFY(FindIn(Dialog, QStringLiteral("btnOk"))->isEnabled());
            ClickIn(Dialog, "btnOk");
        });
        ChooseMenuItem("btnTransferCalc", "miTimetoSpeed");

        QTEST(Text("edtDataSize"), "DataSize");
        QCOMPARE(Text("cbSizeUnit"), QStringLiteral("MB"));
        QCOMPARE(Text("edtTransferSpeed"), QStringLiteral("1.000"));
        QCOMPARE(Text("cbTransferUnit"), QStringLiteral("MB/s"));
        // "Convert automatically" is on: the speed becomes the bandwidth at
        // full efficiency.
        QCOMPARE(Text("edtBandwidth"), QStringLiteral("8.000"));
        QCOMPARE(Text("cbBandwidthUnit"), QStringLiteral("Mbps"));
        QCOMPARE(Text("edtNetworkEfficiency"), QStringLiteral("100"));
        // Closes the circle: 700 MB at 8 Mbps takes 700 seconds again. Without the new size the
        // main window still has 0.00 MB, so this estimate cannot be expected there.
        if (UseNewSize) {
            QCOMPARE(Text("edtEstimatedTime"), QStringLiteral("11 minutes, 40 seconds"));
        }
        QVERIFY(Boxes->Messages.empty());
    }

    // Walks once round the dialog with Tab and compares the whole path, so a missing, additional
    // or misplaced stop shows up as a difference.
    void timeDialogTabOrder() {
        Scripts->Expect([](TQtDialog& Dialog) {
            // Everything enabled: a new size and a period.
            TypeInto(Dialog, "edtDataSize", "5");
            // Tab skips disabled widgets. The new size enables chkUseNewSize and, together with
            // this period, btnOk; without them both would be missing from the path.
            TypeInto(Dialog, "edtSeconds", "1");
            // The first name is repeated at the end to check that Tab wraps round from the last
            // button.
            const QStringList Expected = {"edtDataSize", "cbSizeUnit", "chkUseNewSize", "edtYears",
                                          "edtMonths",   "edtWeeks",   "edtDays",      "edtHours",
                                          "edtMinutes",  "edtSeconds", "btnOk",        "btnCancel",
                                          "edtDataSize"};
            // The focus can sit on an unnamed inner widget, so the search climbs to the nearest
            // ancestor that has a name. An empty string means that nothing named has the focus.
            auto FocusName = [] {
                QWidget* Widget = QApplication::focusWidget();
                while (Widget && Widget->objectName().isEmpty()) {
                    Widget = Widget->parentWidget();
                }
                return Widget ? Widget->objectName() : QString();
            };
            FindIn(Dialog, QStringLiteral("edtDataSize"))->setFocus();
            QStringList Visited = {FocusName()};
            // Starts at 1 because the starting field is already recorded: 13 names take 12 key
            // presses.
            for (int I = 1; I < Expected.size(); ++I) {
                // The receiver is looked up anew for each press, as each Tab moves the focus on.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                Visited << FocusName();
            }
            QCOMPARE(Visited, Expected);
            ClickIn(Dialog, "btnCancel");
        });
        ChooseMenuItem("btnTransferCalc", "miTimetoSpeed");
    }

    // A field is limited only while a larger unit is filled in: 90 minutes are accepted alone and
    // cut to 59 once an hour is entered. The order of the typing is therefore part of the test.
    void timeFieldsCapWhileTyping() {
        Scripts->Expect([](TQtDialog& Dialog) {
            TypeInto(Dialog, "edtMinutes", "90");
            QCOMPARE(TextOf(FindIn(Dialog, QStringLiteral("edtMinutes"))), QStringLiteral("90.00"));
            // This caps a value that was entered earlier, in a field the user is not typing in.
            TypeInto(Dialog, "edtHours", "1");
            QCOMPARE(TextOf(FindIn(Dialog, QStringLiteral("edtMinutes"))), QStringLiteral("59.00"));
            // Years lead: months take at most 11.
            TypeInto(Dialog, "edtYears", "1");
            TypeInto(Dialog, "edtMonths", "25");
            QCOMPARE(TextOf(FindIn(Dialog, QStringLiteral("edtMonths"))), QStringLiteral("11.00"));
            // Unit "B" shows whole bytes.
            TypeInto(Dialog, "edtDataSize", "1.5");
            // Changing the unit keeps the number and does not convert it: 1.5 becomes 2 by
            // rounding, not the 1572864 bytes of 1.5 MB.
            ChooseIn(Dialog, "cbSizeUnit", QStringLiteral("B"));
            QCOMPARE(TextOf(FindIn(Dialog, QStringLiteral("edtDataSize"))), QStringLiteral("2"));
            // Escape is sent to an edit field, which must pass it on so that the dialog is
            // cancelled.
            QTest::keyClick(FindIn(Dialog, QStringLiteral("edtSeconds")), Qt::Key_Escape);
        });
        TypeInto(Window(), "edtDataSize", "5");
        ChooseMenuItem("btnTransferCalc", "miTimetoSpeed");
        // Cancelled: nothing changes.
        QCOMPARE(Text("edtDataSize"), QStringLiteral("5.00"));
        // This and the unit below are the values from before the dialog opened, so nothing
        // computed inside it has leaked out.
        QCOMPARE(Text("edtTransferSpeed"), QStringLiteral("0.00"));
        QCOMPARE(Text("cbTransferUnit"), QStringLiteral("KB/s"));
    }

    // 10 EB in one second is refused and 1 EB in one second is accepted, so the same dialog is
    // taken through the error and then on to a result.
    void rangeErrorKeepsTheTimeDialogOpen() {
        Scripts->Expect([this](TQtDialog& Dialog) {
            ChooseIn(Dialog, "cbSizeUnit", QStringLiteral("EB"));
            TypeInto(Dialog, "edtDataSize", "10");
            TypeInto(Dialog, "edtSeconds", "1");
            ClickIn(Dialog, "btnOk");

            // A reference to the live list and not a copy, so the second size check further down
            // sees the current count.
            const auto& Messages = Boxes->Messages;
            QCOMPARE(Messages.size(), std::size_t(1));
            QCOMPARE(Messages[0].Text, std::string(TTimeDialog::RangeErrorText));
            QCOMPARE(Messages[0].Caption, std::string("Zovorad"));
            QVERIFY(Messages[0].Icon == TMsgIcon::Error);
            // The dialog stays open with everything as typed.
            QVERIFY(Dialog.isVisible());
            QCOMPARE(TextOf(FindIn(Dialog, QStringLiteral("edtDataSize"))),
                     QStringLiteral("10.00"));
            QCOMPARE(TextOf(FindIn(Dialog, QStringLiteral("cbSizeUnit"))), QStringLiteral("EB"));
            QCOMPARE(TextOf(FindIn(Dialog, QStringLiteral("edtSeconds"))), QStringLiteral("1.00"));

            // A smaller size goes through, with Enter.
            TypeInto(Dialog, "edtDataSize", "1");
            QTest::keyClick(FindIn(Dialog, QStringLiteral("edtSeconds")), Qt::Key_Return);
            QVERIFY(!Dialog.isVisible());
            // Still the one message from the first attempt; the accepted size added none.
            QCOMPARE(Messages.size(), std::size_t(1));
        });
        ChooseMenuItem("btnTransferCalc", "miTimetoSpeed");
        QCOMPARE(Text("edtDataSize"), QStringLiteral("1.00"));
        QCOMPARE(Text("cbSizeUnit"), QStringLiteral("EB"));
        // 1 EB in one second, in the largest speed unit.
        QCOMPARE(Text("cbTransferUnit"), QStringLiteral("TB/s"));
        // 1 EB is 1024 PB, or 1024 * 1024 = 1048576 TB. With no larger speed unit to move to, the
        // number itself grows.
        QCOMPARE(Text("edtTransferSpeed"), QStringLiteral("1048576.000"));
    }

    // --- Windows ------------------------------------------------------------

    // Every row of the list shows its whole name at the size the dialog
    // opens with: nothing is elided.
    void listsShowEveryNameInFull_data() {
        QTest::addColumn<QString>("Item");
        QTest::newRow("bandwidth presets") << "miPresets";
        QTest::newRow("network cards") << "miAdapters";
    }

    void listsShowEveryNameInFull() {
        QFETCH(QString, Item);
        // Long hardware descriptions put pressure on the name column, which must still show its
        // short names in full.
        Adapters.Add("eth0", "Intel Corporation Ethernet Controller I225-V (rev 03)", 1000000000);
        Adapters.Add("wlp2s0",
                     "Intel Corporation Wi-Fi 6 AX200 (Wireless-AC 9560 160MHz, "
                     "Killer Wi-Fi 6 AX1650i 160MHz)",
                     0);
        Scripts->Expect([](TQtDialog& Dialog) {
            auto* List = FindIn<QTreeView>(Dialog, QStringLiteral("ListView"));
            // Counts the rows that are not group headers, so that an empty list cannot pass
            // unnoticed.
            int Rows = 0;
            // A std::function, because the lambda calls itself for the rows inside a group and
            // needs a name to do so.
            std::function<void(const QModelIndex&)> Check = [&](const QModelIndex& Parent) {
                for (int Row = 0; Row < List->model()->rowCount(Parent); ++Row) {
                    const QModelIndex Index = List->model()->index(Row, 0, Parent);
                    if (List->model()->hasChildren(Index)) {
                        Check(Index); // a group
                        continue;
                    }
                    ++Rows;
                    List->scrollTo(Index);
                    // A list as wide as the screen allows may still elide
                    // (the test screen is small); any narrower one may not.
                    const bool AtScreenLimit =
                        List->width() >= List->screen()->availableGeometry().width() * 9 / 10;
                    // Compares the width a name gets with the width it asks for, in the first
                    // column only.
                    QVERIFY2(AtScreenLimit || List->visualRect(Index).width() >=
                                                  List->sizeHintForIndex(Index).width(),
                             qPrintable(test::CellText(Index)));
                }
            };
            Check(QModelIndex());
            // Two is the number of cards added above; the presets list has far more rows.
            QVERIFY(Rows >= 2);
            QTest::keyClick(&Dialog, Qt::Key_Escape);
        });
        // The temporary byte array lives until the call has returned, so the pointer stays valid
        // for as long as the dialog is open.
        ChooseMenuItem("btnPresets", Item.toLatin1().constData());
    }

    // Each dialog: its title and controls, a fixed size, centred on the main
    // window, and no control clipped, outside its parent or overlapping a
    // sibling.
    void dialogsAreLaidOut_data() {
        QTest::addColumn<QString>("Button");
        QTest::addColumn<QString>("Item");
        QTest::addColumn<QStringList>("Controls");
        // The lists name controls at different nesting levels; the test below compares only those
        // that share a parent.
        QTest::newRow("transfer time")
            << "btnTransferCalc"
            << "miTimetoSpeed"
            << QStringList{"lblDataSize", "edtDataSize", "cbSizeUnit", "chkUseNewSize", "grpTime",
                           "lblYears",      "edtYears",    "lblMonths",     "edtMonths",    "lblWeeks",
                           "edtWeeks",    "lblDays",      "edtDays",    "lblHours",       "edtHours",
                           "lblMinutes",      "edtMinutes",  "lblSeconds",     "edtSeconds",   "btnOk",
                           "btnCancel"};
        QTest::newRow("bandwidth presets")
            << "btnPresets"
            << "miPresets" << QStringList{"ListView", "btnOk", "btnCancel"};
        QTest::newRow("network cards")
            << "btnPresets"
            << "miAdapters" << QStringList{"ListView", "btnRefresh", "btnOk", "btnCancel"};
    }

    void dialogsAreLaidOut() {
        QFETCH(QString, Button);
        QFETCH(QString, Item);
        QFETCH(QStringList, Controls);
        // A long description must not widen the dialog or push a control out of place.
        Adapters.Add("eth0",
                     "A network card with a rather long description, longer "
                     "than the list is wide",
                     1000000000);
        Scripts->Expect([this, Controls](TQtDialog& Dialog) {
            // Equal minimum and maximum sizes are what make the window impossible to resize.
            QCOMPARE(Dialog.minimumSize(), Dialog.maximumSize());
            QVERIFY(!(Dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
            QVERIFY(!(Dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
            QVERIFY(!(Dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
            const QPoint Offset = Dialog.geometry().center() - Window().geometry().center();
            // The offset is the sum of the horizontal and vertical distances, with a little room
            // for rounding: 2 and 2 pixels pass, 3 and 2 do not.
            QVERIFY2(Offset.manhattanLength() <= 4, "not centred on the main window");

            for (const QString& Name : Controls) {
                QWidget* Widget = FindIn(Dialog, Name);
                QVERIFY2(Widget->isVisible(), qPrintable(Name));
                // geometry() is relative to the parent, so it is held against the parent's own
                // rect, which starts at 0,0.
                const QRect Place = Widget->geometry();
                QVERIFY2(Widget->parentWidget()->rect().contains(Place), qPrintable(Name));
                // Texts fit: nothing is narrower than it asks to be.
                if (qobject_cast<QLabel*>(Widget) || qobject_cast<QAbstractButton*>(Widget) ||
                    qobject_cast<QComboBox*>(Widget)) {
                    // Only labels, buttons and combo boxes are measured, as their size hint
                    // follows from the text they show.
                    QVERIFY2(Place.width() >= Widget->minimumSizeHint().width(), qPrintable(Name));
                    QVERIFY2(Place.height() >= Widget->minimumSizeHint().height(),
                             qPrintable(Name));
                }
                for (const QString& Other : Controls) {
                    QWidget* Sibling = FindIn(Dialog, Other);
                    // Only widgets with the same parent share a coordinate system. The condition
                    // also leaves out the widget itself and a container compared with its own
                    // children.
                    if (Sibling != Widget && Sibling->parentWidget() == Widget->parentWidget()) {
                        QVERIFY2(!Place.intersects(Sibling->geometry()),
                                 qPrintable(Name + " overlaps " + Other));
                    }
                }
            }
            QTest::keyClick(&Dialog, Qt::Key_Escape);
        });
        // Named variables keep the characters alive, since ChooseMenuItem takes bare pointers.
        const QByteArray ButtonName = Button.toLatin1();
        const QByteArray ItemName = Item.toLatin1();
        ChooseMenuItem(ButtonName.constData(), ItemName.constData());
    }

    // The program's own wiring reaches every dialog, the network cards from
    // this machine.
    void programOpensEveryDialog() {
        // Replaces the session from init() with one on default options, so the recorded cards are
        // no longer in use. Only the titles are checked, as the cards listed depend on the
        // machine.
        OpenSession(TZovoradOptions{});
        // The fixture's Scripts belongs to the earlier session's host, so the new session needs
        // its own set. Scripts itself stays empty, and cleanup() finds nothing left over in it.
        TDialogScripts Program(Session->Host());
        QStringList Titles;
        // One identical script for each of the four menu items chosen below. Titles can be
        // captured by reference because the scripts run before this function returns.
        for (int I = 0; I < 4; ++I) {
            Program.Expect([&Titles](TQtDialog& Dialog) {
                Titles << Dialog.windowTitle();
                ClickIn(Dialog, "btnCancel");
            });
        }
        ChooseMenuItem("btnPresets", "miPresets");
        ChooseMenuItem("btnPresets", "miAdapters");
        ChooseMenuItem("btnTransferCalc", "miTimetoSpeed");
        ChooseMenuItem("btnPresets", "miMeasureSpeed");
        // cleanup() looks only at Scripts, so this local set has to be checked here.
        QVERIFY(Program.AllRun());
        // The titles are collected in the order of opening, so this also shows that each menu item
        // opens its own dialog.
        QCOMPARE(Titles, QStringList({"Bandwidth presets", "Network cards", "Transfer time",
                                      "Measure download speed"}));
        QVERIFY(Boxes->Messages.empty());
    }
};

// Supplies main(): creates the application object and runs the private slots as tests, with init()
// and cleanup() around each data row.
QTEST_MAIN(SpeedDialogsTest)
#include "SpeedDialogsTest.moc"
