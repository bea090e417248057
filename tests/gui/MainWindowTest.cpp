// The estimator window driven through its real widgets, as a user drives
// it: typing into the fields, choosing units with the keyboard, clicking
// buttons and menu items, and reading what the window shows.
#include "platform/qt/Zovorad.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/window/MainWindowTabOrder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace zovorad;

// Drives the estimator window through its widgets and compares the texts, hints, enabled states
// and message boxes that result. A test types, chooses or clicks with the helpers of its base
// class, then reads the result fields back through Text and Tip. Slots ending in _data fill a
// table, and Qt Test runs the slot of the same name once for each row. Where a test does not set a
// field itself it counts on the start values, such as 95 % efficiency and sizes in MB. Messages
// the window shows are collected in Boxes, so a test can check their wording or that there were
// none.
class MainWindowTest : public test::TSessionTest {
    Q_OBJECT

private:
    // The hint of the estimated time without the arrival time, which the
    // window adds by the wall clock.
    QString EtaTipWithoutArrival() {
        // Works line by line: a hint that holds nothing but the arrival line comes back empty,
        // which is what the rows of estimates() without a time hint expect.
        QStringList Lines = Tip("edtEstimatedTime").split(QLatin1Char('\n'));
        Lines.removeIf([](const QString& Line) { return Line.startsWith("Finishes "); });
        return Lines.join(QLatin1Char('\n'));
    }

    // Opens the menu of a menu button, as pressing it does, without
    // entering the menu's own event loop.
    QMenu* OpenMenu(const char* Button) {
        // The menu is still open when this returns, so the caller has to hide it before it goes on
        // to other widgets.
        QMenu* Menu = Find<QToolButton>(Button)->menu();
        // The point is the lower left corner of the button in screen coordinates, so the menu
        // drops down below it.
        Menu->popup(Find(Button)->mapToGlobal(QPoint(0, Find(Button)->height())));
        return Menu;
    }
    // Lists the menu as a user reads it, top to bottom: hidden items are left out and a separator
    // becomes "-", so one comparison checks captions, grouping and order together.
    static QStringList ShownCaptions(QMenu* Menu) {
        QStringList Captions;
        for (QAction* Action : Menu->actions()) {
            if (Action->isVisible()) {
                Captions << (Action->isSeparator() ? QStringLiteral("-") : Action->text());
            }
        }
        return Captions;
    }
    void ChooseMenuItem(const char* Button, const char* Item) {
        QMenu* Menu = OpenMenu(Button);
        // The item is found by its object name, so a changed caption does not break the tests that
        // only need to choose it.
        auto* Action = Menu->findChild<QAction*>(QString::fromLatin1(Item));
        // Calling trigger() from code does not depend on the item being shown. The check makes
        // sure that a user could have picked it, and it is made while the menu is open so that it
        // sees the state the user would see.
        QVERIFY(Action && Action->isVisible() && Action->isEnabled());
        // The menu is closed before the command runs, so whatever the command does to the window
        // or opens does not meet a menu that is still up.
        Menu->hide();
        Action->trigger();
    }

private slots:
    void startsInItsDesignState() {
        QCOMPARE(Window().windowTitle(), QStringLiteral("Zovorad"));
        QCOMPARE(Window().minimumSize(), Window().maximumSize()); // cannot be resized
        QVERIFY(!(Window().windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(Window().windowFlags() & Qt::WindowMinimizeButtonHint);

        QCOMPARE(Text("edtDataSize"), QStringLiteral("0.00"));
        QCOMPARE(Text("cbSizeUnit"), QStringLiteral("MB"));
        QCOMPARE(Text("edtTransferSpeed"), QStringLiteral("0.00"));
        QCOMPARE(Text("cbTransferUnit"), QStringLiteral("KB/s"));
        QCOMPARE(Text("edtBandwidth"), QStringLiteral("0.000"));
        QCOMPARE(Text("cbBandwidthUnit"), QStringLiteral("Mbps"));
        QCOMPARE(Text("edtNetworkEfficiency"), QStringLiteral("95"));
        for (const char* Button : {"btn50", "btn80", "btn85", "btn90"}) {
            QVERIFY2(Find(Button)->isEnabled(), Button);
        }
        // The button that matches the current percentage is the disabled one, and the window
        // starts at 95.
        QVERIFY(!Find("btn95")->isEnabled());
        // With size and bandwidth at zero the result boxes stay blank and do not show a zero or an
        // endless time.
        for (const char* Result : {"edtActualSpeed", "edtContentLength", "edtEstimatedTime"}) {
            QVERIFY(Text(Result).isEmpty());
            QVERIFY(Tip(Result).isEmpty());
            QVERIFY(Find<QLineEdit>(Result)->isReadOnly());
        }
        QVERIFY(!Find<QToolButton>("btnEta")->isChecked());

        // Captions and hints.
        QCOMPARE(Find<QLabel>("lblEfficiency")->text(), QStringLiteral("&Network efficiency:"));
        QCOMPARE(Text("btnEta"), QStringLiteral("&ETA:"));
        QCOMPARE(Tip("btnEta"), QStringLiteral("Press to change ETA format"));
        QCOMPARE(Tip("btnDataSize"), QStringLiteral("Get data size"));
        QCOMPARE(Tip("btnTransferCalc"), QStringLiteral("Convert transfer speed to bandwidth"));
        QCOMPARE(Tip("btnPresets"), QStringLiteral("Load bandwidth amount"));
        QCOMPARE(Tip("btnClear"), QStringLiteral("Null inputs and set default units"));
        QCOMPARE(Find<QComboBox>("cbSizeUnit")->count(), 7);
        // Nine visible rows are more than the seven units, so the open list needs no scrolling.
        QCOMPARE(Find<QComboBox>("cbSizeUnit")->maxVisibleItems(), 9);
    }

    // The first five columns are typed or chosen, ShortFormat decides whether the ETA button is
    // pressed, and the rest are the expected texts. EtaHint tells whether the time is too long for
    // its box and is repeated as the hint.
    void estimates_data() {
        QTest::addColumn<QString>("Size");
        QTest::addColumn<QString>("SizeUnit");
        QTest::addColumn<QString>("Bandwidth");
        QTest::addColumn<QString>("BandwidthUnit");
        QTest::addColumn<QString>("Efficiency");
        QTest::addColumn<bool>("ShortFormat");
        QTest::addColumn<QString>("Speed");
        QTest::addColumn<QString>("Length");
        QTest::addColumn<QString>("LengthHint");
        QTest::addColumn<QString>("Eta");
        QTest::addColumn<bool>("EtaHint");

        // Units step by 1024: 700 x 1,048,576 = 734,003,200 bytes. 8 Mbps divided by 8 bits is 1
        // MB/s, so the transfer takes 700 seconds, which is 11 minutes and 40 seconds.
        QTest::newRow("700 MB at 8 Mbps") << "700"
                                          << "MB"
                                          << "8"
                                          << "Mbps"
                                          << "100" << false << "1 MB/s"
                                          << "734,003,200 Bytes"
                                          << "700 MB"
                                          << "11 minutes, 40 seconds" << false;
        // 1 Mbps is 128 KB/s, and 95 % of that is 121.6 KB/s. 1,048,576 KB / 121.6 gives about
        // 8623.16 seconds: 2 hours (7200), 23 minutes (1380) and 43.16 seconds, whose fraction
        // this format drops.
        QTest::newRow("1 GB at 1 Mbps, long") << "1"
                                              << "GB"
                                              << "1"
                                              << "Mbps"
                                              << "95" << false << "121.6 KB/s"
                                              << "1,073,741,824 Bytes"
                                              << "1 GB"
                                              << "2 hours, 23 minutes, 43 seconds" << false;
        // The same input as the row before. Only the seconds differ, as this format keeps two
        // decimals of them.
        QTest::newRow("1 GB at 1 Mbps, short") << "1"
                                               << "GB"
                                               << "1"
                                               << "Mbps"
                                               << "95" << true << "121.6 KB/s"
                                               << "1,073,741,824 Bytes"
                                               << "1 GB"
                                               << "2 hours, 23 minutes, 43.16 seconds" << false;
        // Wider than its box: the whole text becomes the hint.
        QTest::newRow("1 TB at 1 bps")
            << "1"
            << "TB"
            << "1"
            << "bps"
            << "100" << false << "0.13 B/s"
            << "1,099,511,627,776 Bytes"
            << "1 TB"
            << "278922 years, 3 months, 1 week, 5 days, 4 hours, 50 minutes, 8 seconds" << true;
        // No data moves at 0 %, so the time has no finite value and is given as a word. The size
        // is still worked out, because it does not depend on the speed.
        QTest::newRow("efficiency 0") << "10"
                                      << "MB"
                                      << "1"
                                      << "Mbps"
                                      << "0" << false << "0 B/s"
                                      << "10,485,760 Bytes"
                                      << "10 MB"
                                      << "never" << false;
        // 1000 bytes at 131,072 bytes per second take about 7.6 milliseconds, shown rounded as 8.
        // Below 1024 bytes there is no shorter form of the size, so its hint is empty.
        QTest::newRow("under 1024 bytes") << "1000"
                                          << "B"
                                          << "1"
                                          << "Mbps"
                                          << "100" << false << "128 KB/s"
                                          << "1,000 Bytes"
                                          << ""
                                          << "less than one second (8 milliseconds)" << false;
        // 64 KB at 128 KB/s is exactly half a second. Times below one second are given in
        // milliseconds.
        QTest::newRow("half a second") << "64"
                                       << "KB"
                                       << "1"
                                       << "Mbps"
                                       << "100" << false << "128 KB/s"
                                       << "65,536 Bytes"
                                       << "64 KB"
                                       << "less than one second (500 milliseconds)" << false;
        // 7 x 2^60 bytes is a count of 19 digits, and the row fails if any of them is lost to
        // rounding. The speed shows that a gigabit is 1024 megabits: 1024 / 8 = 128 MB/s.
        QTest::newRow("7 EB, every digit of the count") << "7"
                                                        << "EB"
                                                        << "1"
                                                        << "Gbps"
                                                        << "100" << false << "128 MB/s"
                                                        << "8,070,450,532,247,928,832 Bytes"
                                                        << "7 EB"
                                                        << "*" << false;
    }

    void estimates() {
        QFETCH(QString, Size);
        QFETCH(QString, SizeUnit);
        QFETCH(QString, Bandwidth);
        QFETCH(QString, BandwidthUnit);
        QFETCH(QString, Efficiency);
        QFETCH(bool, ShortFormat);

        // Each unit is chosen before its number, because the unit decides how many decimals the
        // field takes and shows.
        Choose("cbSizeUnit", SizeUnit);
        Type("edtDataSize", Size);
        Choose("cbBandwidthUnit", BandwidthUnit);
        Type("edtBandwidth", Bandwidth);
        Type("edtNetworkEfficiency", Efficiency);
        // The button starts unchecked, so a single click gives the short format and rows without
        // it leave the button alone.
        if (ShortFormat) {
            Click("btnEta");
            QVERIFY(Find<QToolButton>("btnEta")->isChecked());
        }

        // QTEST compares the value with the column of that name in the current row.
        QTEST(Text("edtActualSpeed"), "Speed");
        QTEST(Text("edtContentLength"), "Length");
        // The short size ends the hint, after the whole count when that
        // does not fit its box.
        QTEST(Tip("edtContentLength").split(QLatin1Char('\n')).last(), "LengthHint");
        QFETCH(QString, Eta);
        if (Eta != QLatin1String("*")) { // "*": not the point of the case
            QCOMPARE(Text("edtEstimatedTime"), Eta);
            QFETCH(bool, EtaHint);
            // A time that fits its box has no hint of its own, so nothing may be left once the
            // arrival line is taken out.
            QCOMPARE(EtaTipWithoutArrival(), EtaHint ? Eta : QString());
        }
        // The box shows the beginning of a text too long for it.
        QCOMPARE(Find<QLineEdit>("edtEstimatedTime")->cursorPosition(), 0);
        QVERIFY(Boxes->Messages.empty());
    }

    void etaButtonSwitchesTheFormatBackAndForth() {
        // 1 GB at 1 Mbps and the untouched 95 % takes about 8623.16 seconds, so the two formats
        // differ visibly in the seconds. With a whole number of seconds the switch could go
        // unnoticed.
        Type("edtDataSize", "1");
        Choose("cbSizeUnit", "GB");
        Type("edtBandwidth", "1");
        Click("btnEta");
        QCOMPARE(Text("edtEstimatedTime"), QStringLiteral("2 hours, 23 minutes, 43.16 seconds"));
        Click("btnEta");
        QVERIFY(!Find<QToolButton>("btnEta")->isChecked());
        QCOMPARE(Text("edtEstimatedTime"), QStringLiteral("2 hours, 23 minutes, 43 seconds"));
    }

    void rangeErrorIsReportedAndLosesNoInput() {
        Type("edtBandwidth", "1");
        Type("edtDataSize", "8");
        // Makes sure there are results first. Otherwise the empty boxes checked after the error
        // would prove nothing.
        QVERIFY(!Text("edtContentLength").isEmpty());
        // 8 EB is 8 x 2^60 = 2^63 bytes, one more than the largest signed 64-bit number. The 8 was
        // fine in MB, so it is the change of unit that brings the error.
        Choose("cbSizeUnit", "EB");

        // One change gives one message, although three result boxes are cleared.
        QCOMPARE(Boxes->Messages.size(), std::size_t(1));
        QCOMPARE(Boxes->Messages[0].Text, std::string(TEstimatorForm::RangeErrorText));
        QCOMPARE(Boxes->Messages[0].Caption, std::string("Zovorad"));
        QVERIFY(Boxes->Messages[0].Icon == TMsgIcon::Error);
        for (const char* Result : {"edtActualSpeed", "edtContentLength", "edtEstimatedTime"}) {
            QVERIFY(Text(Result).isEmpty());
            QVERIFY(Tip(Result).isEmpty());
        }
        // The input that caused the error stays in place, unit included, so the user can correct
        // it without typing it again.
        QCOMPARE(Text("edtDataSize"), QStringLiteral("8.00"));
        QCOMPARE(Text("cbSizeUnit"), QStringLiteral("EB"));

        // The next change computes again.
        Type("edtDataSize", "7");
        // The unit is still EB, so 7 gives 7 x 2^60 bytes, which is within the range again.
        QCOMPARE(Text("edtContentLength"), QStringLiteral("8,070,450,532,247,928,832 Bytes"));
    }

    void typingFollowsTheFieldRules_data() {
        QTest::addColumn<QString>("Field");
        QTest::addColumn<QString>("Keys");
        QTest::addColumn<QString>("Typed");    // before leaving the field
        QTest::addColumn<QString>("Finished"); // after leaving it

        // The surplus digit is refused as it is typed, so leaving the field has nothing left to
        // round.
        QTest::newRow("decimals beyond the field's are dropped") << "edtDataSize"
                                                                 << "700.123"
                                                                 << "700.12"
                                                                 << "700.12";
        // The x is skipped and the digits around it close up. The two decimals are filled in only
        // on leaving the field, so they do not get in the way of typing.
        QTest::newRow("letters are dropped") << "edtDataSize"
                                             << "1x2"
                                             << "12"
                                             << "12.00";
        // The text is already 0.00 before the field is left, so a negative number does not stand
        // even for a moment.
        QTest::newRow("a negative number becomes 0") << "edtDataSize"
                                                     << "-5"
                                                     << "0.00"
                                                     << "0.00";
        // The limit applies while typing: 1 and 15 are within it, and the last key would make 150,
        // which turns into 100 at once.
        QTest::newRow("over the limit becomes the limit") << "edtNetworkEfficiency"
                                                          << "150"
                                                          << "100"
                                                          << "100";
        // Only the mark is dropped. The digit after it still counts, so 5.5 becomes 55 and not 5
        // or 6.
        QTest::newRow("a whole number field takes no decimal mark") << "edtNetworkEfficiency"
                                                                    << "5.5"
                                                                    << "55"
                                                                    << "55";
        // An empty field may stay empty while the user is in it; the zero comes on leaving.
        QTest::newRow("an empty field reads as 0") << "edtBandwidth"
                                                   << ""
                                                   << ""
                                                   << "0.000";
        // The e is taken here, unlike the x above, and the text stays as typed until the field is
        // left, when 1e3 is written out with the three decimals of Mbps.
        QTest::newRow("exponent notation") << "edtBandwidth"
                                           << "1e3"
                                           << "1e3"
                                           << "1000.000";
    }

    void typingFollowsTheFieldRules() {
        QFETCH(QString, Field);
        QFETCH(QString, Keys);
        // Kept in a variable because constData() points into it; the pointer has to stay valid
        // while Find uses the name.
        const QByteArray Name = Field.toLatin1();
        auto* Spin = Find<TQtNumericEdit>(Name.constData());
        Spin->setFocus();
        // Selects the whole text so that the first key replaces the start value. Without this the
        // keys would be added to it.
        QTest::keyClick(Spin, Qt::Key_A, Qt::ControlModifier);
        // Typing no keys would leave the old value standing, so an empty entry is made by deleting
        // the selection.
        if (Keys.isEmpty()) {
            QTest::keyClick(Spin, Qt::Key_Delete);
        } else {
            QTest::keyClicks(Spin, Keys);
        }
        QTEST(Spin->text(), "Typed");
        // Tab moves the focus on, and it is leaving the field that finishes the number. The first
        // comparison has to come before it.
        QTest::keyClick(Spin, Qt::Key_Tab);
        QTEST(Spin->text(), "Finished");
    }

    void refusedKeyKeepsTheCursor() {
        auto* Field = Find<TQtNumericEdit>("edtDataSize");
        // With false the field is not finished, so the text stays 1234 and the cursor positions
        // below refer to these four characters.
        Type("edtDataSize", "1234", false);
        QLineEdit* Editor = Field->Editor();
        Editor->setCursorPosition(2);
        // A refused key must not move the cursor either: a field that put its text back by setting
        // it anew would send the cursor to the end.
        QTest::keyClick(Field, Qt::Key_Q);
        QCOMPARE(Field->text(), QStringLiteral("1234"));
        QCOMPARE(Editor->cursorPosition(), 2);
        // The 5 lands between 2 and 3, which shows that the kept position is also the one that
        // typing uses.
        QTest::keyClick(Field, Qt::Key_5);
        QCOMPARE(Field->text(), QStringLiteral("12534"));
    }

    // Backspace, a cut, a refused key and undo reach the model, whose
    // outcome the editor shows (the cases: tests/forms/NumericEditingTest).
    void backspaceCutAndUndoGoThroughTheModel() {
        auto* Field = Find<TQtNumericEdit>("edtDataSize");
        Type("edtDataSize", "1234", false);
        QLineEdit* Editor = Field->Editor();
        QTest::keyClick(Field, Qt::Key_Backspace);
        QCOMPARE(Field->text(), QStringLiteral("123"));
        // Selects one character from position 1, the 2 of 123, so the cut leaves 13 with the
        // cursor between the two digits.
        Editor->setSelection(1, 1);
        QTest::keyClick(Field, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(Field->text(), QStringLiteral("13"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("2"));
        QCOMPARE(Editor->cursorPosition(), 1);
        QTest::keyClick(Field, Qt::Key_Q);
        QCOMPARE(Field->text(), QStringLiteral("13"));
        // The refused Q leaves no step of its own to undo, so a single Ctrl+Z takes back the cut.
        // The selection returns together with the text.
        QTest::keyClick(Field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Field->text(), QStringLiteral("123"));
        QCOMPARE(Editor->selectedText(), QStringLiteral("2"));
        // The editor's own undo has nothing of its own to take back.
        QVERIFY(!Editor->isUndoAvailable());
    }

    void clickIntoAZeroFieldSelectsItsText_data() {
        QTest::addColumn<QString>("Before"); // typed first; empty: the start-up 0
        QTest::addColumn<bool>("AtEnd");     // clicked at the end, else at the start
        QTest::addColumn<QString>("After");  // the text after typing 7
        // The start text counts as zero, so the click selects it and the 7 replaces it wherever
        // the click lands.
        QTest::newRow("0.00, at the end") << QString() << true << "7";
        QTest::newRow("0.00, at the start") << QString() << false << "7";
        QTest::newRow("typed 0, at the end") << "0" << true << "7";
        // The field shows 1.50, which is not zero, so the click only sets the cursor. The 7 goes
        // in before the 1.
        QTest::newRow("1.50 is edited, not replaced") << "1.5" << false << "71.50";
    }

    void clickIntoAZeroFieldSelectsItsText() {
        QFETCH(QString, Before);
        QFETCH(bool, AtEnd);
        if (!Before.isEmpty()) {
            Type("edtDataSize", Before);
        }
        // The focus is put elsewhere so that it is the click that brings it to the size field.
        Find("edtBandwidth")->setFocus();
        QLineEdit* Editor = Find<TQtNumericEdit>("edtDataSize")->Editor();
        // Two pixels inside the right edge or one inside the left, at half the height, so the
        // click hits the editor itself.
        const QPoint At(AtEnd ? Editor->width() - 2 : 1, Editor->height() / 2);
        QTest::mouseClick(Editor, Qt::LeftButton, Qt::NoModifier, At);
        QVERIFY(Editor->hasFocus());
        // The keys go in without selecting anything first, so the result tells whether the click
        // had selected the text.
        QTest::keyClicks(Editor, QStringLiteral("7"));
        QTEST(Text("edtDataSize"), "After");
    }

    void efficiencySteps() {
        auto* Field = Find<TQtNumericEdit>("edtNetworkEfficiency");
        Field->setFocus();
        QVERIFY(Field->buttonSymbols() != QAbstractSpinBox::NoButtons);
        QTest::keyClick(Field, Qt::Key_Up);
        QCOMPARE(Field->text(), QStringLiteral("96"));
        // One step away from 95 the button for 95 can be used again, so the buttons follow the
        // arrow keys as well.
        QVERIFY(Find("btn95")->isEnabled());
        // From 96 four steps reach the limit; the other six must change nothing.
        for (int I = 0; I < 10; ++I) {
            QTest::keyClick(Field, Qt::Key_Up);
        }
        QCOMPARE(Field->text(), QStringLiteral("100"));
        QVERIFY(!(Field->stepEnabled() & QAbstractSpinBox::StepUpEnabled));
        // One step down gives 99 at once, so the presses beyond the limit were not saved up.
        QTest::keyClick(Field, Qt::Key_Down);
        QCOMPARE(Field->text(), QStringLiteral("99"));
        // The size field has no steps.
        auto* Size = Find<TQtNumericEdit>("edtDataSize");
        Size->setFocus();
        QTest::keyClick(Size, Qt::Key_Up);
        QCOMPARE(Size->text(), QStringLiteral("0.00"));
    }

    void percentButtons_data() {
        QTest::addColumn<bool>("ByButton");
        QTest::newRow("clicking 80") << true;
        QTest::newRow("typing 80") << false;
    }

    // Clicking and typing have to end in the same state: the button for 80 disabled, the others
    // enabled, and the speed worked out anew.
    void percentButtons() {
        QFETCH(bool, ByButton);
        Type("edtDataSize", "700");
        Type("edtBandwidth", "8");
        if (ByButton) {
            Click("btn80");
        } else {
            Type("edtNetworkEfficiency", "80");
        }
        QCOMPARE(Text("edtNetworkEfficiency"), QStringLiteral("80"));
        QVERIFY(!Find("btn80")->isEnabled());
        for (const char* Other : {"btn50", "btn85", "btn90", "btn95"}) {
            QVERIFY2(Find(Other)->isEnabled(), Other);
        }
        // 8 Mbps is 1 MB/s or 1024 KB/s, and 80 % of that is 819.2 KB/s. Below 1 MB/s the smaller
        // unit is used.
        QCOMPARE(Text("edtActualSpeed"), QStringLiteral("819.2 KB/s"));
    }

    void unitChoiceSetsDecimals() {
        Choose("cbSizeUnit", "B");
        QCOMPARE(Text("edtDataSize"), QStringLiteral("0"));
        Type("edtBandwidth", "8");
        // Bytes are a count: no decimal mark.
        Type("edtDataSize", "1.5", false);
        // The mark is refused and the 5 is kept, so 1.5 is read as 15 bytes.
        QCOMPARE(Text("edtDataSize"), QStringLiteral("15"));
        QCOMPARE(Text("edtContentLength"), QStringLiteral("15 Bytes"));
        QTest::keyClick(Find("edtDataSize"), Qt::Key_Tab);
        QCOMPARE(Text("edtDataSize"), QStringLiteral("15"));
        Choose("cbBandwidthUnit", "Kbps");
        // The number stays 8 and only its decimals follow the unit: two for Kbps, three for Gbps.
        QCOMPARE(Text("edtBandwidth"), QStringLiteral("8.00"));
        Choose("cbBandwidthUnit", "Gbps");
        QCOMPARE(Text("edtBandwidth"), QStringLiteral("8.000"));
    }

    void unitBrowsingKeepsTheTypedNumber() {
        Type("edtBandwidth", "1.125");
        Type("edtDataSize", "1.5");
        Choose("cbSizeUnit", "B");
        // The box shows 1.5 rounded to a whole number, as bytes have no decimals. This is only how
        // it is displayed.
        QCOMPARE(Text("edtDataSize"), QStringLiteral("2"));
        Choose("cbSizeUnit", "MB");
        // The typed 1.5 is back, so neither the rounding nor the unit change altered the number
        // that is kept.
        QCOMPARE(Text("edtDataSize"), QStringLiteral("1.50"));
        // 1.5 x 1,048,576 = 1,572,864. A size worked out from the rounded 2 would give 2,097,152.
        QCOMPARE(Text("edtContentLength"), QStringLiteral("1,572,864 Bytes"));
        Choose("cbBandwidthUnit", "bps");
        QCOMPARE(Text("edtBandwidth"), QStringLiteral("1"));
        Choose("cbBandwidthUnit", "Mbps");
        QCOMPARE(Text("edtBandwidth"), QStringLiteral("1.125"));
    }

    void wheelOverAListWithoutFocusChangesNothing() {
        Type("edtDataSize", "1.5");
        auto* List = Find<QComboBox>("cbSizeUnit");
        Find("edtBandwidth")->setFocus();
        QVERIFY(!List->hasFocus());
        // StrongFocus takes the focus by Tab and by click but not by the wheel. With WheelFocus
        // the first turn could focus the list and then change the unit.
        QCOMPARE(List->focusPolicy(), Qt::StrongFocus);

        // The wheel passes on to the window under the list.
        test::TWheelCounter Parent(List->parentWidget());
        // A wheel turn from the system, as a mouse over the list gives it.
        const auto Wheel = [List](int Notches) { test::WheelOver(List, Notches); };
        Wheel(-1);
        Wheel(-1);
        QCOMPARE(Text("cbSizeUnit"), QStringLiteral("MB"));
        QCOMPARE(Text("edtDataSize"), QStringLiteral("1.50"));
        // Both turns reached the parent, so the list passed them on and did not swallow them.
        QCOMPARE(Parent.Seen, 2);

        // With the focus the wheel chooses, as the arrow keys do.
        List->setFocus();
        // One notch down moves one entry on, from MB to GB. The same turn left the unit alone
        // while the list had no focus.
        Wheel(-1);
        QCOMPARE(Text("cbSizeUnit"), QStringLiteral("GB"));
        QCOMPARE(Text("edtDataSize"), QStringLiteral("1.50"));
    }

    void clearRestoresDefaultsAndKeepsOptions() {
        // Turns the option off, as it starts switched on. Like the ETA click below, it sets up
        // something that clearing must leave alone.
        ChooseMenuItem("btnTransferCalc", "miUseTheSameMultiple");
        Click("btnEta");
        // From here each input and unit is moved off its start value, so that a field which
        // clearing forgets shows up below.
        Choose("cbSizeUnit", "B");
        Type("edtDataSize", "5000");
        Choose("cbTransferUnit", "MB/s");
        Type("edtTransferSpeed", "1.5");
        Choose("cbBandwidthUnit", "Kbps");
        Type("edtBandwidth", "100");
        Click("btn50");

        Click("btnClear");
        QCOMPARE(Text("edtDataSize"), QStringLiteral("0.00"));
        QCOMPARE(Text("cbSizeUnit"), QStringLiteral("MB"));
        QCOMPARE(Text("edtTransferSpeed"), QStringLiteral("0.00"));
        QCOMPARE(Text("cbTransferUnit"), QStringLiteral("KB/s"));
        QCOMPARE(Text("edtBandwidth"), QStringLiteral("0.000"));
        QCOMPARE(Text("cbBandwidthUnit"), QStringLiteral("Mbps"));
        QCOMPARE(Text("edtNetworkEfficiency"), QStringLiteral("95"));
        QVERIFY(!Find("btn95")->isEnabled());
        QVERIFY(Text("edtEstimatedTime").isEmpty());
        // The converter options and the ETA format stay.
        QVERIFY(Find<QToolButton>("btnEta")->isChecked());
        QMenu* Menu = OpenMenu("btnTransferCalc");
        // Only this option was changed, so it has to be off still, while automatic conversion
        // keeps the on state it started with.
        QVERIFY(!Menu->findChild<QAction*>("miUseTheSameMultiple")->isChecked());
        QVERIFY(Menu->findChild<QAction*>("miConvertAutomatically")->isChecked());
        Menu->hide();
    }

    void converter_data() {
        QTest::addColumn<QString>("Unit");
        QTest::addColumn<QString>("Speed");
        QTest::addColumn<bool>("SameMultiple");
        QTest::addColumn<QString>("Bandwidth");
        QTest::addColumn<QString>("BandwidthUnit");

        // A speed in bytes times 8 gives bits: 1.5 MB/s is 12 Mbps, shown with the three decimals
        // of that unit.
        QTest::newRow("1.5 MB/s, same multiple") << "MB/s"
                                                 << "1.5" << true << "12.000"
                                                 << "Mbps";
        // 256 x 8 = 2048. With the same multiple the result stays in kilobits, even though it
        // would make a whole number of megabits.
        QTest::newRow("256 KB/s, same multiple") << "KB/s"
                                                 << "256" << true << "2048.00"
                                                 << "Kbps";
        // The same speed with the unit left to the program: 2048 Kbps / 1024 = 2 Mbps.
        QTest::newRow("256 KB/s, chosen multiple") << "KB/s"
                                                   << "256" << false << "2.000"
                                                   << "Mbps";
        // 100 x 8 = 800 bits per second is less than 1 Kbps, so the plain unit is chosen, which
        // shows no decimals.
        QTest::newRow("100 B/s, chosen multiple") << "B/s"
                                                  << "100" << false << "800"
                                                  << "bps";
    }

    void converter() {
        QFETCH(QString, Unit);
        QFETCH(QString, Speed);
        QFETCH(bool, SameMultiple);
        // The option starts switched on and choosing the item toggles it, so only the rows that
        // need it off may choose it.
        if (!SameMultiple) {
            ChooseMenuItem("btnTransferCalc", "miUseTheSameMultiple");
        }
        // Moves the efficiency away from 100, so that the 100 checked below can only come from the
        // conversion.
        Click("btn50");
        // With a size in place the converted bandwidth leads on to an estimate, which the last
        // check looks for.
        Type("edtDataSize", "700");
        Choose("cbTransferUnit", Unit);
        Type("edtTransferSpeed", Speed);

        QTEST(Text("edtBandwidth"), "Bandwidth");
        QTEST(Text("cbBandwidthUnit"), "BandwidthUnit");
        QCOMPARE(Text("edtNetworkEfficiency"), QStringLiteral("100"));
        QVERIFY(!Text("edtActualSpeed").isEmpty());
    }

    void transferMenuShowsTheCommandOnlyWhenItIsUseful() {
        const QStringList Options = {QStringLiteral("Convert automatically"),
                                     QStringLiteral("Use the same multiple"),
                                     QStringLiteral("Set maximum efficiency")};
        QMenu* Menu = OpenMenu("btnTransferCalc");
        // While conversion is automatic there is nothing to convert by hand, so the command is
        // hidden together with the separator that would follow it.
        QCOMPARE(ShownCaptions(Menu), QStringList({"Time to speed...", "-"}) + Options);
        Menu->hide();

        // Automatic conversion off: typing converts nothing until asked.
        ChooseMenuItem("btnTransferCalc", "miConvertAutomatically");
        Type("edtTransferSpeed", "100");
        QCOMPARE(Text("edtBandwidth"), QStringLiteral("0.000"));
        QCOMPARE(Text("edtNetworkEfficiency"), QStringLiteral("95"));
        // Opened again because the items shown depend on the state of the window at the time the
        // menu comes up.
        Menu = OpenMenu("btnTransferCalc");
        QCOMPARE(ShownCaptions(Menu),
                 QStringList({"Convert to bandwidth", "-", "Time to speed...", "-"}) + Options);
        QVERIFY(!Menu->findChild<QAction*>("miConvertAutomatically")->isChecked());
        Menu->hide();
        ChooseMenuItem("btnTransferCalc", "miConvertToBandwidth");
        // 100 KB/s x 8 = 800 Kbps. The unit stays at kilobits because the option for the same
        // multiple is still on.
        QCOMPARE(Text("edtBandwidth"), QStringLiteral("800.00"));
        QCOMPARE(Text("cbBandwidthUnit"), QStringLiteral("Kbps"));
        QCOMPARE(Text("edtNetworkEfficiency"), QStringLiteral("100"));

        // An emptied speed field disables and hides the command.
        Type("edtTransferSpeed", "");
        Menu = OpenMenu("btnTransferCalc");
        // Automatic conversion is still off here, so the missing command is due to the empty speed
        // alone.
        QCOMPARE(ShownCaptions(Menu), QStringList({"Time to speed...", "-"}) + Options);
        Menu->hide();
    }

    void otherMenusListTheirCommands() {
        QMenu* Menu = OpenMenu("btnDataSize");
        QCOMPARE(Menu->objectName(), QStringLiteral("SizeMenu"));
        QCOMPARE(ShownCaptions(Menu), QStringList({"Local file...", "Remote file...", "-",
                                                   "Volume...", "Directory..."}));
        Menu->hide();
        Menu = OpenMenu("btnPresets");
        QCOMPARE(Menu->objectName(), QStringLiteral("BandwidthMenu"));
        QCOMPARE(ShownCaptions(Menu),
                 QStringList({"Presets...", "Adapters...", "Measure download speed..."}));
        Menu->hide();
        // Only the name is checked; the items of this menu depend on the state and have a test of
        // their own.
        QCOMPARE(Find<QToolButton>("btnTransferCalc")->menu()->objectName(),
                 QStringLiteral("TransferMenu"));
    }

    void tabOrderFollowsTheRows() {
        QStringList Expected;
        for (const std::string& Name : test::MainWindowTabOrder) {
            Expected << QString::fromStdString(Name);
        }
        // btn95 is disabled at 95 and takes no focus; choose 50 instead.
        Click("btn50");
        // The details part is closed: Tab passes its fields by.
        const QStringList Reachable = [&] {
            QStringList Names = Expected;
            Names.removeAll(QStringLiteral("btn50"));
            Names.removeIf([this](const QString& Name) {
                // Names without a widget in this window drop out along with the hidden ones, so
                // the list may name more fields than Tab can reach at present.
                const QWidget* Widget = Window().findChild<QWidget*>(Name);
                return !Widget || !Widget->isVisibleTo(&Window());
            });
            return Names;
        }();
        auto FocusName = [] {
            QWidget* Widget = QApplication::focusWidget();
            // The focus may sit on an inner widget without a name, so the search climbs to the
            // nearest named parent, the name that the list uses.
            while (Widget && Widget->objectName().isEmpty()) {
                Widget = Widget->parentWidget();
            }
            return Widget ? Widget->objectName() : QString();
        };
        Find("edtDataSize")->setFocus();
        QStringList Visited = {FocusName()};
        // The starting field is already noted, so one Tab fewer than there are names visits each
        // of them once.
        for (int I = 1; I < Reachable.size(); ++I) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            Visited << FocusName();
        }
        QCOMPARE(Visited, Reachable);
    }

    void helpAndAboutBoxes() {
        Click("btnHelp");
        QCOMPARE(Boxes->Messages.size(), std::size_t(1));
        QCOMPARE(Boxes->Messages[0].Caption, std::string("Help"));
        QVERIFY(Boxes->Messages[0].Icon == TMsgIcon::Information);
        // rfind with position 0 can match only at the very beginning, so this checks how the text
        // starts without fixing the rest of it.
        QVERIFY(Boxes->Messages[0].Text.rfind("Zovorad estimates how long", 0) == 0);

        Click("btnAbout");
        // The list of messages keeps the help box, so the second box adds to it and is found at
        // index 1.
        QCOMPARE(Boxes->Messages.size(), std::size_t(2));
        QCOMPARE(Boxes->Messages[1].Caption, std::string("About"));
        QCOMPARE(Boxes->Messages[1].ButtonCaption, std::string("&OK"));
        // The version number belongs to the expected beginning, so it has to be changed here when
        // the program's version changes.
        QVERIFY(Boxes->Messages[1].Text.rfind("Zovorad\r\nVersion 1.2\r\n", 0) == 0);
    }
};

// Supplies main() with an application object and runs the private slots as tests. The generated
// moc code is included below because the class with Q_OBJECT is defined in a source file and not
// in a header.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
