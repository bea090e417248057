// The details part of the estimator window through its real widgets: the
// toggle below the results, the part it opens and the window growing with
// it, the ways and their numbers, the Custom switch, Directory... filling
// the files, and the parts of the time in the ETA's hint.
#include "platform/qt/QtModalHost.h"
#include "platform/qt/Zovorad.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/platform/TempTree.h"
#include "tests/window/MainWindowTabOrder.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <memory>

using namespace zovorad;

// Click, Type, Choose, Text, Tip and Find come from the base class and reach the widgets by object
// name. btnDetails is a toggle, so each test counts on the part being closed when it starts.
class DetailsTest : public test::TSessionTest {
    Q_OBJECT

private:
    // Where a widget is in the main window.
    QRect Place(const char* Name) {
        // In the window's coordinates, so that widgets with different parents can be compared.
        QWidget* Widget = Find(Name);
        return QRect(Widget->mapTo(&Window(), QPoint(0, 0)), Widget->size());
    }
    // The ETA's hint can have several lines: with the part open, the first holds the parts of the
    // time and the arrival time follows.
    QString FirstTipLine(const char* Name) { return Tip(Name).section(QLatin1Char('\n'), 0, 0); }
    QStringList WayNumbers() {
        // The order is that of the Numbers column in the data of the test of the ways; index 1 is
        // the time per file.
        return {Text("edtRoundTripsPerFile"), Text("edtPerFileTime"), Text("edtFramingBytes"),
                Text("edtSetupTime"), Text("edtSetupRoundTrips"), Text("edtWorkPerByte")};
    }
    // 8 MB at 16 Mbps in decimal units and 100 %: 4 seconds of data.
    void Estimate() {
        // 8 MB are then 8,000,000 bytes or 64,000,000 bits, and at 16,000,000 bits a second they
        // take 4 seconds.
        Click("chkDecimalUnits");
        Type("edtNetworkEfficiency", QStringLiteral("100"));
        Choose("cbSizeUnit", QStringLiteral("MB"));
        Type("edtDataSize", QStringLiteral("8"));
        Type("edtBandwidth", QStringLiteral("16"));
    }

private slots:
    void partOpensBelowTheResultsAndTheWindowGrows() {
        // Kept to check at the end that closing the part gives back exactly this size.
        const QSize Closed = Window().size();
        auto* Toggle = Find<QToolButton>("btnDetails");
        QCOMPARE(Toggle->text(), QStringLiteral("Deta&ils"));
        QVERIFY(!Toggle->isChecked());
        QCOMPARE(Toggle->arrowType(), Qt::RightArrow);
        QVERIFY(!Find("pnlDetails")->isVisible());
        QVERIFY(Place("btnDetails").top() >= Place("edtEstimatedTime").bottom());
        QVERIFY(Place("btnHelp").top() > Place("btnDetails").bottom());

        Click("btnDetails");
        QVERIFY(Toggle->isChecked());
        QCOMPARE(Toggle->arrowType(), Qt::DownArrow);
        QVERIFY(Find("pnlDetails")->isVisible());
        // The window may take its new size only after further events, so the check is repeated
        // until it holds or times out.
        QTRY_VERIFY(Window().height() > Closed.height());
        QCOMPARE(Window().width(), Closed.width());
        QVERIFY(Place("pnlDetails").top() > Place("btnDetails").bottom());
        QVERIFY(Place("btnHelp").top() > Place("pnlDetails").bottom());
        // The fields line up with those of the inputs above.
        QCOMPARE(Place("edtFiles").left(), Place("edtDataSize").left());
        for (const char* Name : {"edtFiles", "edtRoundTrip", "btnMeasureRoundTrip",
                                 "cbTransferMethod", "edtRoundTripsPerFile", "edtPerFileTime",
                                 "edtFramingBytes", "edtSetupTime", "edtSetupRoundTrips",
                                 "edtWorkPerByte"}) {
            QVERIFY2(Find(Name)->isVisible(), Name);
            // A widget counts as visible even when it lies outside the window's edge, so its place
            // is checked as well.
            QVERIFY2(Window().rect().contains(Place(Name)), Name);
        }

        Click("btnDetails");
        QVERIFY(!Find("pnlDetails")->isVisible());
        QTRY_COMPARE(Window().size(), Closed);
        QVERIFY(Boxes->Messages.empty());
    }

    // Open, Tab walks the part between the ETA and the bottom row.
    // A window low on the screen moves up as far as the opened part needs,
    // and not further.
    void openingKeepsTheWindowOnTheScreen() {
        const QRect Free = Window().screen()->availableGeometry();
        // QRect::bottom() is top + height - 1, hence the + 1. With a free area ending at 1039 and
        // a frame 400 high, the window goes to 640 and its last row is 1039.
        Window().move(Window().x(), Free.bottom() - Window().frameGeometry().height() + 1);
        QTRY_COMPARE(Window().frameGeometry().bottom(), Free.bottom());
        Click("btnDetails");
        QTRY_VERIFY(Find("pnlDetails")->isVisible());
        // The bottom edge is back on the last free row, so the window has moved up by just what it
        // grew.
        QTRY_COMPARE(Window().frameGeometry().bottom(), Free.bottom());
        QVERIFY(Window().frameGeometry().top() >= Free.top());
        const int Open = Window().y();
        Click("btnDetails");
        QTRY_VERIFY(!Find("pnlDetails")->isVisible());
        QCOMPARE(Window().y(), Open); // closing moves nothing
    }

    void tabWalksThePartInItsRows() {
        Click("btnDetails");
        const auto First = std::find(test::MainWindowTabOrder.begin(),
                                     test::MainWindowTabOrder.end(), "edtEstimatedTime");
        const auto Last = std::find(First, test::MainWindowTabOrder.end(), "btnHelp");
        QStringList Expected;
        // Last itself belongs to the walk, so the loop runs one past it.
        for (auto Name = First; Name != Last + 1; ++Name) {
            Expected << QString::fromStdString(*Name);
        }
        Find("edtEstimatedTime")->setFocus();
        QStringList Visited = {Expected.front()};
        for (int I = 1; I < Expected.size(); ++I) {
            // Sent to whichever widget has the focus now, as the focus moves with each key.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* Focus = QApplication::focusWidget();
            // The focus can sit on an unnamed inner widget, so the nearest named parent stands for
            // it. If there is none, an empty name is noted and the comparison fails at that step.
            while (Focus && Focus->objectName().isEmpty()) {
                Focus = Focus->parentWidget();
            }
            Visited << (Focus ? Focus->objectName() : QString());
        }
        QCOMPARE(Visited, Expected);
    }

    void choosingEachWayFillsItsNumbersAndEditingMakesItCustom_data() {
        // Way must be the text of an entry in the list. Numbers holds the texts as the fields show
        // them, decimals included, so "0.00" and "0.0" are not interchangeable.
        QTest::addColumn<QString>("Way");
        QTest::addColumn<QStringList>("Numbers");
        QTest::newRow("tar") << "tar stream" << QStringList{"0", "0.17", "512", "0.014", "1.5", "0.0"};
        QTest::newRow("rsync") << "rsync" << QStringList{"0", "0.16", "78", "0.115", "11.5", "0.0"};
        QTest::newRow("ssh") << "rsync or scp over SSH" << QStringList{"0", "0.15", "86", "0.284", "18.1", "0.0"};
        QTest::newRow("http") << "HTTP, one connection" << QStringList{"1", "0.05", "511", "0.022", "1.0", "0.0"};
        QTest::newRow("http per file")
            << "HTTP, a connection per file" << QStringList{"2", "0.13", "523", "0.022", "0.0", "0.0"};
        QTest::newRow("data only") << "Data only" << QStringList{"0", "0.00", "0", "0.000", "0.0", "0.0"};
    }
    void choosingEachWayFillsItsNumbersAndEditingMakesItCustom() {
        QFETCH(QString, Way);
        QFETCH(QStringList, Numbers);
        Click("btnDetails");
        Choose("cbTransferMethod", QStringLiteral("Custom"));
        // No way has a framing of 77 bytes, so the fields cannot hold the right numbers by chance
        // before the way is chosen.
        Type("edtFramingBytes", QStringLiteral("77"));
        Choose("cbTransferMethod", Way);
        QCOMPARE(WayNumbers(), Numbers);

        Type("edtPerFileTime", QStringLiteral("2"));
        QCOMPARE(Text("cbTransferMethod"), QStringLiteral("Custom"));
        // Editing one number changes the way to Custom but leaves the other five as the way had
        // set them.
        Numbers[1] = QStringLiteral("2.00");
        QCOMPARE(WayNumbers(), Numbers);
    }

    void directoryFillsTheFiles() {
        test::TTempTree Tree;
        Tree.File("a.txt", 1000);
        Tree.Dir("sub");
        Tree.File("sub/b.txt", 5000);
        Tree.File("sub/c.dat", 7);
        // Set before the action is triggered, because the dialog opens from within trigger().
        Session->Host().OnDialogBuilt = [&Tree](TQtDialog& Dialog) {
            QTimer::singleShot(0, &Dialog, [&Dialog, &Tree] {
                auto* Directory = test::FindIn<QLineEdit>(Dialog, QStringLiteral("edtDirectory"));
                Directory->setFocus();
                QTest::keyClicks(Directory, QString::fromStdString(Tree.Root));
                auto* Mask = test::FindIn<QLineEdit>(Dialog, QStringLiteral("edtMask"));
                // Typing then replaces the mask that is there instead of adding to it.
                Mask->selectAll();
                QTest::keyClicks(Mask, QStringLiteral("*.txt"));
                QTest::mouseClick(test::FindIn(Dialog, QStringLiteral("btnOk")), Qt::LeftButton);
            });
        };
        Click("btnDetails");
        // A count other than the expected one, so that the 2 below can only come from the
        // directory.
        Type("edtFiles", QStringLiteral("9"));
        QMenu* Menu = Find<QToolButton>("btnDataSize")->menu();
        Menu->findChild<QAction*>(QStringLiteral("miDirectory"))->trigger();
        // a.txt and sub/b.txt match the mask: 1000 + 5000 bytes in 2 files. The 7 bytes of
        // sub/c.dat are left out, and the subdirectory is searched too.
        QCOMPARE(Text("edtDataSize"), QStringLiteral("6000"));
        QCOMPARE(Text("edtFiles"), QStringLiteral("2"));
        QVERIFY(Boxes->Messages.empty());
    }

    // A count typed as the program writes it counts as it reads.
    void aGroupedCountIsCountedAsShown() {
        Estimate();
        Click("btnDetails");
        Choose("cbTransferMethod", QStringLiteral("HTTP, one connection"));
        Type("edtFiles", QStringLiteral("10,000"), false);
        QCOMPARE(Text("edtFiles"), QStringLiteral("10,000"));
        // The estimate already reckons with ten thousand files while the text still stands as
        // typed; only leaving the field redraws it as "10000".
        QVERIFY2(FirstTipLine("edtEstimatedTime").contains(QStringLiteral("(10,000 \u00d7")),
                 qPrintable(FirstTipLine("edtEstimatedTime")));
        QTest::keyClick(Find("edtFiles"), Qt::Key_Tab);
        QCOMPARE(Text("edtFiles"), QStringLiteral("10000"));
        // A decimal mark has no place in a count.
        Type("edtFiles", QStringLiteral("2.5"));
        QCOMPARE(Text("edtFiles"), QStringLiteral("25"));
        QVERIFY(Boxes->Messages.empty());
    }

    // The detail fields keep the digits typed into them.
    void detailNumbersKeepTheirDigits() {
        Click("btnDetails");
        // The field normally shows one decimal, as the 50.0 below tells, but further digits that
        // were typed are kept. The time per file does the same with its usual two.
        Type("edtRoundTrip", QStringLiteral("0.25"));
        Type("edtPerFileTime", QStringLiteral("0.125"));
        QCOMPARE(Text("edtRoundTrip"), QStringLiteral("0.25"));
        QCOMPARE(Text("edtPerFileTime"), QStringLiteral("0.125"));
        Type("edtRoundTrip", QStringLiteral("50"));
        QCOMPARE(Text("edtRoundTrip"), QStringLiteral("50.0"));
    }

    // A number a detail cannot take is refused with a message naming it.
    void aDetailOutOfRangeNamesItself() {
        Click("btnDetails");
        Type("edtRoundTrip", QStringLiteral("1e30"));
        // The text is judged key by key: "1e3" is 1000 and is taken, and only the last 0 makes it
        // too large. That gives one message, and the field goes back to the last value it took.
        QCOMPARE(Boxes->Messages.size(), std::size_t(1));
        QCOMPARE(Boxes->Messages[0].Text,
                 std::string("Round trip: at most 1,000,000,000,000,000 ms"));
        QCOMPARE(Text("edtRoundTrip"), QStringLiteral("1000.0")); // "1e3", typed before
    }

    // Empty files still cost their round trips: the ETA shows that time.
    void zeroBytesShowTheFilesTime() {
        Type("edtBandwidth", QStringLiteral("100"));
        // With the part closed, no data means no time to show.
        QCOMPARE(Text("edtEstimatedTime"), QString());
        Click("btnDetails");
        Choose("cbTransferMethod", QStringLiteral("HTTP, a connection per file"));
        Type("edtFiles", QStringLiteral("1000"));
        Type("edtRoundTrip", QStringLiteral("50"));
        QCOMPARE(Text("edtContentLength"), QStringLiteral("0 Bytes"));
        // This way costs 2 round trips per file: 2 × 50 ms + 0.13 ms is 100.13 ms, and 1000 files
        // take about 100 seconds.
        QCOMPARE(Text("edtEstimatedTime"), QStringLiteral("1 minute, 40 seconds"));
        QVERIFY(!Text("edtActualSpeed").isEmpty());
    }

    void etaHintShowsTheParts() {
        Estimate();
        Click("btnDetails");
        Type("edtFiles", QStringLiteral("2000"));
        Type("edtRoundTrip", QStringLiteral("20"));
        Choose("cbTransferMethod", QStringLiteral("HTTP, one connection"));
        // Typed after the way is chosen, because choosing fills in the set-up numbers and would
        // overwrite them. The way's numbers per file stay in force.
        Type("edtSetupTime", QStringLiteral("1.4"));
        Type("edtSetupRoundTrips", QStringLiteral("3"));
        QCOMPARE(Text("edtEstimatedTime"), QStringLiteral("46 seconds"));
        // Framing adds 2000 × 511 bytes to the data: 9,022,000 bytes at 16 Mbps take 4.51 seconds.
        // A file costs one round trip of 20 ms plus 0.05 ms, and the set-up 1.4 s + 3 × 0.02 s =
        // 1.46 s. Together the parts make 46.09 seconds, shown as 46.
        QCOMPARE(FirstTipLine("edtEstimatedTime"),
                 QStringLiteral("Data: 4.51 seconds; files: 40.10 seconds (2,000 \u00d7 20.05 "
                                "milliseconds); slow start: 0.02 seconds; set-up: 1.46 seconds "
                                "(1.4 seconds + 3 round trips)"));
        // The arrival time follows on a line of its own.
        QVERIFY(Tip("edtEstimatedTime").section(QLatin1Char('\n'), 1).startsWith("Finishes "));

        // Closed, the window shows the data's time alone, as before.
        Click("btnDetails");
        // The detail numbers stop counting once the part is closed, although nothing has cleared
        // them.
        QCOMPARE(Text("edtEstimatedTime"), QStringLiteral("4 seconds"));
        QVERIFY(FirstTipLine("edtEstimatedTime").startsWith("Finishes "));
    }
};

QTEST_MAIN(DetailsTest)
#include "DetailsTest.moc"
