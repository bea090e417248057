// The dialogs that describe the link, on screen through the main window:
// the protocol overhead on the efficiency row, and a round trip measured
// against listeners of the test's own on the loopback interface.
#include "platform/qt/Zovorad.h"
#include "tests/gui/DialogScripts.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/platform/HttpTestServer.h"
#include "tests/platform/LoopbackListener.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>

using namespace zovorad;
using test::ChooseIn;
using test::ClickIn;
using test::FindIn;
using test::TDialogScripts;
using test::TextOf;
using test::TypeInto;

namespace {

QString LabelIn(QWidget& Dialog, const char* Name) {
    return TextOf(FindIn<QLabel>(Dialog, QString::fromLatin1(Name)));
}

} // namespace

class LinkDialogsTest : public test::TSessionTest {
    Q_OBJECT

private:
    std::unique_ptr<TDialogScripts> Scripts;

    void Open(TZovoradOptions Options = {}) {
        Options.Locale = TLocaleSeparators{};
        OpenSession(Options);
        Scripts = std::make_unique<TDialogScripts>(Session->Host());
    }

    // Opens the window's details and types a round trip.
    void OpenDetailsWithRoundTrip(const QString& Ms) {
        Click("btnDetails");
        QVERIFY(Find("edtRoundTrip")->isVisible());
        Type("edtRoundTrip", Ms);
    }

private slots:
    // Each test opens the window itself, with options of its own.
    void init() { StartAfresh(); }

    void cleanup() {
        QVERIFY2(!Scripts || Scripts->AllRun(), "a dialog that was expected did not open");
        Scripts.reset();
        TSessionTest::cleanup();
    }

    // The four facts, each reached through the dialog's own widgets, the
    // label following every change; OK puts the nearest whole percent into
    // the efficiency.
    void protocolOverheadFactsAndOk() {
        Open();
        Scripts->Expect([](TQtDialog& Dialog) {
            QCOMPARE(Dialog.windowTitle(), QStringLiteral("Protocol overhead"));
            QCOMPARE(LabelIn(Dialog, "lblEfficiency"), QStringLiteral("94.15 %"));
            ClickIn(Dialog, "chkTcpTimestamps");
            QCOMPARE(LabelIn(Dialog, "lblEfficiency"), QStringLiteral("94.93 %"));
            ClickIn(Dialog, "chkTcpTimestamps");
            ChooseIn(Dialog, "cbIpVersion", QStringLiteral("IPv6"));
            QCOMPARE(LabelIn(Dialog, "lblEfficiency"), QStringLiteral("92.85 %"));
            ChooseIn(Dialog, "cbIpVersion", QStringLiteral("IPv4"));
            TypeInto(Dialog, "edtMtu", QStringLiteral("9000"));
            QCOMPARE(LabelIn(Dialog, "lblEfficiency"), QStringLiteral("99.00 %"));
            QCOMPARE(LabelIn(Dialog, "lblFrame"),
                     QStringLiteral("8948 of 9038 bytes per frame are data"));
            TypeInto(Dialog, "edtMtu", QStringLiteral("1500"));
            ChooseIn(Dialog, "cbIpVersion", QStringLiteral("IPv6"));
            QCOMPARE(LabelIn(Dialog, "lblApplied"),
                     QStringLiteral("OK sets the network efficiency to 93 %."));
            ClickIn(Dialog, "btnOk");
        });
        test::ChooseMenuItem(Window(), "btnEfficiency", "miProtocolOverhead");
        QCOMPARE(Text("edtNetworkEfficiency"), QStringLiteral("93"));
        QVERIFY(Find("btn95")->isEnabled());
        QVERIFY(Boxes->Messages.empty());
    }

    // The keyboard alone: Tab reaches the efficiency row's button after the
    // field, the menu opens from it, and the dialog is filled and confirmed
    // without the mouse; Esc leaves everything as it was.
    void protocolOverheadByKeyboard() {
        Open();
        Find("edtNetworkEfficiency")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btnEfficiency"));
        Scripts->Expect([](TQtDialog& Dialog) {
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edtMtu"));
            QTest::keyClick(&Dialog, Qt::Key_T, Qt::AltModifier); // TCP timestamps: focus
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QCOMPARE(LabelIn(Dialog, "lblEfficiency"), QStringLiteral("94.93 %"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(!Dialog.isVisible());
        });
        test::ChooseMenuItem(Window(), "btnEfficiency", "miProtocolOverhead");
        QCOMPARE(Text("edtNetworkEfficiency"), QStringLiteral("95"));
        QVERIFY(!Find("btn95")->isEnabled());

        Type("edtNetworkEfficiency", QStringLiteral("80"));
        Scripts->Expect([](TQtDialog& Dialog) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!Dialog.isVisible());
        });
        test::ChooseMenuItem(Window(), "btnEfficiency", "miProtocolOverhead");
        QCOMPARE(Text("edtNetworkEfficiency"), QStringLiteral("80"));
    }

    // "Measure..." beside the round trip, with the program's own probe and
    // progress window: a listener of the test's own takes the handshakes; a port
    // where nothing listens refuses them, and a listener whose queue is
    // full leaves them unanswered until the time-out. Each failure is said
    // with the dialog left open and the text kept.
    void roundTripAgainstLoopback() {
        TZovoradOptions Options;
        Options.ProbeTimeout = std::chrono::milliseconds(300);
        Open(Options);
        // Room in its queue for every handshake of a measurement.
        const test::TLoopbackListener Listening(AF_INET, 64);
        const test::TClosedLoopbackPort Closed;
        test::TLoopbackListener Full(AF_INET, 0);
        Full.FillAcceptQueue();
        const QString Refused = QStringLiteral("127.0.0.1:%1").arg(Closed.Port());
        const QString Silent = QStringLiteral("127.0.0.1:%1").arg(Full.Port());
        Scripts->Expect([&](TQtDialog& Dialog) {
            QCOMPARE(Dialog.windowTitle(), QStringLiteral("Measure round trip"));
            for (const auto& [Address, Says] :
                 {std::pair{Refused, "was refused: nothing listens there."},
                  std::pair{Silent, "within 300 milliseconds."}}) {
                Boxes->Messages.clear();
                TypeInto(Dialog, "edtHost", Address);
                ClickIn(Dialog, "btnOk");
                QVERIFY(Dialog.isVisible());
                QCOMPARE(TextOf(FindIn(Dialog, QStringLiteral("edtHost"))), Address);
                QCOMPARE(Boxes->Messages.size(), std::size_t(1));
                const std::string& Text = Boxes->Messages[0].Text;
                QVERIFY2(Text.rfind("Cannot measure the round trip: no connection was made.", 0) ==
                                 0 &&
                             Text.find(Says) != std::string::npos,
                         Text.c_str());
            }
            TypeInto(Dialog, "edtHost", QStringLiteral("127.0.0.1:%1").arg(Listening.Port()));
            ClickIn(Dialog, "btnOk");
            QVERIFY(!Dialog.isVisible());
        });
        OpenDetailsWithRoundTrip("99");
        Click("btnMeasureRoundTrip");
        // A loopback handshake: far below the 99 ms typed before, and shown
        // with its digits, not as 0.0.
        const double Ms = Text("edtRoundTrip").toDouble();
        QVERIFY2(Ms > 0 && Ms < 50, qPrintable(Text("edtRoundTrip")));
    }

    // Cancel in the progress window ends a measurement that waits for an
    // answer, with nothing said, the dialog open and the round trip as it
    // was.
    void roundTripCancelled() {
        TZovoradOptions Options;
        Options.Workers.ShowDelay = std::chrono::milliseconds(0);
        Open(Options);
        test::TLoopbackListener Full(AF_INET, 0);
        Full.FillAcceptQueue();
        bool Shown = false;
        Scripts->Expect([&](TQtDialog& Dialog) {
            TypeInto(Dialog, "edtHost", QStringLiteral("127.0.0.1:%1").arg(Full.Port()));
            QTimer::singleShot(500, [&] {
                for (QWidget* Top : QApplication::topLevelWidgets()) {
                    if (Top->isVisible() && Top->objectName() == QLatin1String("ProgressDialog")) {
                        Shown = true;
                        QCOMPARE(Top->windowTitle(), QStringLiteral("Measuring round trip"));
                        QCOMPARE(TextOf(FindIn(*Top, QStringLiteral("lblConnections"))),
                                 QStringLiteral("0 of 5"));
                        ClickIn(*Top, "btnCancel");
                    }
                }
            });
            ClickIn(Dialog, "btnOk"); // returns once the run has ended
            QVERIFY(Dialog.isVisible());
            ClickIn(Dialog, "btnCancel");
        });
        OpenDetailsWithRoundTrip("99");
        Click("btnMeasureRoundTrip");
        QVERIFY(Shown);
        QVERIFY(Boxes->Messages.empty());
        QCOMPARE(Text("edtRoundTrip"), QStringLiteral("99.0"));
    }
};

QTEST_MAIN(LinkDialogsTest)
#include "LinkDialogsTest.moc"
