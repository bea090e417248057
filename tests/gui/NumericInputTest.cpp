// The numeric fields of the main window through their real widgets: what
// entering a field selects, pasting, the comma, a byte count out of range,
// the wheel over the efficiency, and a Length too long for its box.
#include "platform/qt/Zovorad.h"
#include "tests/gui/GuiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace zovorad;

class NumericInputTest : public test::TSessionTest {
    Q_OBJECT

private:
    TQtNumericEdit* Numeric(const char* Name) { return Find<TQtNumericEdit>(Name); }
    static QWidget* FocusWidget() { return QApplication::focusWidget(); }

    // Ctrl+V in a field whose whole text is selected.
    void PasteInto(const char* Name, const QString& Clipboard) {
        QGuiApplication::clipboard()->setText(Clipboard);
        TQtNumericEdit* Field = Numeric(Name);
        Field->setFocus();
        Field->selectAll();
        QTest::keyClick(Field, Qt::Key_V, Qt::ControlModifier);
    }

    // Opens the field's context menu by the keyboard and hands it, closed
    // again, to Use (which may trigger its entries).
    void FromContextMenu(TQtNumericEdit* Field, const std::function<void(QMenu&)>& Use) {
        bool Opened = false;
        QTimer::singleShot(0, this, [&] {
            if (auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                Menu->close();
                Opened = true;
                Use(*Menu);
            }
        });
        QContextMenuEvent Event(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                Field->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(Field, &Event);
        QVERIFY(Opened);
    }
    // The menu's entry whose caption starts with Caption, or null.
    static QAction* Entry(QMenu& Menu, const QString& Caption) {
        for (QAction* Action : Menu.actions()) {
            if (Action->text().startsWith(Caption)) {
                return Action;
            }
        }
        return nullptr;
    }

private slots:
    // Digits typed into a field that shows 0 replace it, however the user
    // got there.
    void enteringAZeroFieldSelectsItsText_data() {
        QTest::addColumn<QString>("Way");
        QTest::addColumn<QString>("Field");
        QTest::newRow("start-up") << "start-up"
                                  << "edtDataSize";
        QTest::newRow("Clear with Alt+C") << "Alt+C"
                                          << "edtDataSize";
        QTest::newRow("Tab") << "Tab"
                             << "edtTransferSpeed";
        QTest::newRow("Alt+B, the label's letter") << "Alt+B"
                                                   << "edtBandwidth";
    }

    void enteringAZeroFieldSelectsItsText() {
        QFETCH(QString, Way);
        QFETCH(QString, Field);
        const QByteArray Name = Field.toLatin1();
        if (Way == QLatin1String("Alt+C")) {
            Type("edtDataSize", "12", false);
            QTest::keyClick(&Window(), Qt::Key_C, Qt::AltModifier);
            QTRY_COMPARE(Text("edtDataSize"), QStringLiteral("0.00")); // an animated click
        } else if (Way == QLatin1String("Tab")) {
            Find("btnDataSize")->setFocus();
            QTest::keyClick(FocusWidget(), Qt::Key_Tab);
        } else if (Way == QLatin1String("Alt+B")) {
            QTest::keyClick(&Window(), Qt::Key_B, Qt::AltModifier);
        }
        QCOMPARE(FocusWidget(), static_cast<QWidget*>(Numeric(Name.constData())));
        QTest::keyClicks(FocusWidget(), QStringLiteral("725"));
        QCOMPARE(Text(Name.constData()), QStringLiteral("725"));
    }

    // A paste is cleaned as the user means it; a unit word chooses the unit.
    void pasteTakesTheNumberAsMeant_data() {
        QTest::addColumn<QString>("Field");
        QTest::addColumn<QString>("Clipboard");
        QTest::addColumn<QString>("After");
        QTest::addColumn<QString>("Unit");
        QTest::newRow("blanks") << "edtDataSize"
                                << "  42  "
                                << "42"
                                << "MB";
        QTest::newRow("a line break") << "edtDataSize"
                                      << "42\n"
                                      << "42"
                                      << "MB";
        QTest::newRow("a group separator") << "edtDataSize"
                                           << "1,234"
                                           << "1234"
                                           << "MB";
        QTest::newRow("group and decimal") << "edtDataSize"
                                           << "1,234.5"
                                           << "1234.5"
                                           << "MB";
        QTest::newRow("blank groups") << "edtDataSize"
                                      << "12 345"
                                      << "12345"
                                      << "MB";
        QTest::newRow("more decimals") << "edtDataSize"
                                       << "3.14159"
                                       << "3.14"
                                       << "MB";
        QTest::newRow("with a unit") << "edtDataSize"
                                     << "1.5 GB"
                                     << "1.5"
                                     << "GB";
        QTest::newRow("a bandwidth unit") << "edtBandwidth"
                                          << "100 mbps"
                                          << "100"
                                          << "Mbps";
        QTest::newRow("no number") << "edtDataSize"
                                   << "abc"
                                   << "0.00"
                                   << "MB";
    }

    void pasteTakesTheNumberAsMeant() {
        QFETCH(QString, Field);
        QFETCH(QString, Clipboard);
        const QByteArray Name = Field.toLatin1();
        PasteInto(Name.constData(), Clipboard);
        QTEST(Text(Name.constData()), "After");
        const QByteArray List =
            (Field == QLatin1String("edtDataSize") ? "cbSizeUnit" : "cbBandwidthUnit");
        QTEST(Text(List.constData()), "Unit");
        QVERIFY(Boxes->Messages.empty());
    }

    void pasteFromTheContextMenu() {
        QGuiApplication::clipboard()->setText(QStringLiteral("1,234.5"));
        TQtNumericEdit* Field = Numeric("edtDataSize");
        Field->setFocus();
        Field->selectAll();
        bool Pasted = false;
        FromContextMenu(Field, [&](QMenu& Menu) {
            QAction* Paste = Entry(Menu, QStringLiteral("&Paste"));
            Pasted = Paste && Paste->isEnabled();
            if (Pasted) {
                Paste->trigger();
            }
        });
        QVERIFY(Pasted);
        QCOMPARE(Session->Form().edtDataSize.Value(), 1234.5L);
    }

    // The context menu's Undo is the field's own, offered while it has an
    // edit to take back; its Redo is not offered (Undo takes back an undo).
    void undoFromTheContextMenu() {
        Type("edtDataSize", "12", false);
        TQtNumericEdit* Field = Numeric("edtDataSize");
        QTest::keyClick(Field, Qt::Key_3);
        QString Undone;
        bool RedoOffered = true;
        FromContextMenu(Field, [&](QMenu& Menu) {
            const QAction* Redo = Entry(Menu, QStringLiteral("&Redo"));
            RedoOffered = Redo && Redo->isEnabled();
            QAction* Undo = Entry(Menu, QStringLiteral("&Undo"));
            if (Undo && Undo->isEnabled()) {
                Undo->trigger();
                // (Offscreen, the window loses the focus once the menu is
                // gone, which then shows the number in the field's format.)
                Undone = Text("edtDataSize");
            }
        });
        QVERIFY(!RedoOffered);
        QCOMPARE(Undone, QStringLiteral("12"));
    }

    // A comma separates decimals under an English locale too.
    void aTypedCommaSeparatesDecimals() {
        Type("edtDataSize", "1,5", false);
        QCOMPARE(Text("edtDataSize"), QStringLiteral("1,5"));
        QTest::keyClick(Find("edtDataSize"), Qt::Key_Tab);
        QCOMPARE(Text("edtDataSize"), QStringLiteral("1.50"));
        Type("edtBandwidth", "8");
        QCOMPARE(Text("edtContentLength"), QStringLiteral("1,572,864 Bytes"));
    }

    // The 19th nine makes the byte count 2^63 or more: one message, which
    // names the field and its limit, and the field keeps the eighteen nines.
    void aByteCountOutOfRangeGivesOneMessage() {
        Type("edtBandwidth", "8");
        Choose("cbSizeUnit", "B");
        Type("edtDataSize", QStringLiteral("9").repeated(19));
        QCOMPARE(Boxes->Messages.size(), std::size_t(1));
        QCOMPARE(Boxes->Messages[0].Text,
                 std::string("Data size: at most 9,223,372,036,854,775,807 B"));
        QCOMPARE(Text("edtDataSize"), QStringLiteral("9").repeated(18));
        QCOMPARE(Text("edtContentLength"), QStringLiteral("999,999,999,999,999,999 Bytes"));
    }

    // The wheel over the efficiency changes it only once it has the focus;
    // otherwise the wheel passes to the window.
    void wheelOverTheEfficiencyWithoutFocusChangesNothing() {
        TQtNumericEdit* Efficiency = Numeric("edtNetworkEfficiency");
        Find("edtDataSize")->setFocus();
        QCOMPARE(Efficiency->focusPolicy(), Qt::StrongFocus);
        test::TWheelCounter Parent(Efficiency->parentWidget());
        test::WheelOver(Efficiency->Editor(), -1);
        test::WheelOver(Efficiency->Editor(), -1);
        QCOMPARE(Text("edtNetworkEfficiency"), QStringLiteral("95"));
        QVERIFY(!Efficiency->hasFocus());
        QCOMPARE(Parent.Seen, 2);

        Efficiency->setFocus();
        test::WheelOver(Efficiency->Editor(), -1);
        QCOMPARE(Text("edtNetworkEfficiency"), QStringLiteral("94"));
    }

    // The byte count fits its box, or its hint carries the whole count;
    // also scaled (see the ctest entries with QT_SCALE_FACTOR).
    void theLengthIsNeverClipped() {
        Type("edtBandwidth", "1");
        Choose("cbSizeUnit", "EB");
        for (const QString& Size : {QStringLiteral("1"), QStringLiteral("7")}) {
            Type("edtDataSize", Size);
            auto* Length = Find<QLineEdit>("edtContentLength");
            const QString Shown = Length->text();
            QVERIFY(Shown.endsWith(QStringLiteral(" Bytes")));
            const bool Fits =
                Length->fontMetrics().horizontalAdvance(Shown) <= InnerTextWidth(*Length);
            QVERIFY2(Fits || Length->toolTip().contains(Shown),
                     qPrintable(Shown + " | " + Length->toolTip()));
            QVERIFY(Length->toolTip().endsWith(Size + QStringLiteral(" EB")));
        }
    }
};

QTEST_MAIN(NumericInputTest)
#include "NumericInputTest.moc"
