// The measured speeds on screen, through the real menus: a download from a
// rate server of the test's own on 127.0.0.1, timed in the measuring window,
// and the live rates of this machine's loopback card.
#include "platform/qt/QtWorkControls.h"
#include "platform/qt/Zovorad.h"
#include "tests/gui/DialogScripts.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/ListViewSupport.h"
#include "tests/platform/HttpTestServer.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <arpa/inet.h>
#include <atomic>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace zovorad;
using test::ClickIn;
using test::ClickRow;
using test::FindIn;
using test::TDialogScripts;
using test::TextOf;
using test::TypeInto;

namespace {

constexpr std::uint64_t MiB = 1024 * 1024;

// Sends datagrams over the loopback interface at a steady pace until it
// is destroyed: traffic for lo's counters.
class TLoopbackTraffic {
public:
    TLoopbackTraffic()
        : FThread([this] {
              const int Socket = ::socket(AF_INET, SOCK_DGRAM, 0);
              sockaddr_in Address{};
              Address.sin_family = AF_INET;
              Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
              Address.sin_port = htons(9); // discard: nobody listens
              const std::string Payload(8000, 'x');
              while (!FStop) {
                  ::sendto(Socket, Payload.data(), Payload.size(), 0,
                           reinterpret_cast<const sockaddr*>(&Address), sizeof Address);
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
              ::close(Socket);
          }) {}
    ~TLoopbackTraffic() {
        FStop = true;
        FThread.join();
    }

private:
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

QWidget* MeasureWindow() {
    for (QWidget* Widget : QApplication::topLevelWidgets()) {
        if (Widget->objectName() == QLatin1String("MeasureWindow") && Widget->isVisible()) {
            return Widget;
        }
    }
    return nullptr;
}

} // namespace

class MeasuredSpeedsTest : public test::TSessionTest {
    Q_OBJECT

private:
    std::unique_ptr<TDialogScripts> Scripts;

    // The program as it runs, with this machine's network cards and the
    // libcurl client without proxies; the separators "." and "," as the
    // expected texts are written.
    TZovoradOptions SessionOptions() override {
        TZovoradOptions Result;
        Result.Locale = TLocaleSeparators{};
        Result.Http.NoProxy = true;
        Result.Http.ConnectTimeoutMs = 2000;
        Result.Http.StallTimeoutSeconds = 5;
        return Result;
    }

    double Number(const char* Name) { return Text(Name).remove(QLatin1Char(',')).toDouble(); }

private slots:
    void init() {
        TSessionTest::init();
        Scripts = std::make_unique<TDialogScripts>(Session->Host());
    }

    void cleanup() {
        QVERIFY2(Scripts->AllRun(), "a dialog that was expected did not open");
        Scripts.reset();
        TSessionTest::cleanup();
    }

    // "Measure download speed..." against a server that sends 2 MiB/s: the
    // measuring window shows the run live, and the measured rate becomes
    // the transfer speed, which the converter turns into the bandwidth.
    void measuredDownloadSetsTheSpeed() {
        test::THttpTestServer Server([](const test::TRecordedRequest&) {
            return test::TReply{
                test::Response("200 OK", {"Content-Length: " + std::to_string(3 * MiB)}),
                test::PacedBody(2 * MiB, 3 * MiB)};
        });
        const QString Address = QString::fromStdString(Server.Url("/paced.bin"));
        QString Received;
        int Samples = 0;
        Scripts->Expect([&](TQtDialog& Dialog) {
            QCOMPARE(Dialog.windowTitle(), QStringLiteral("Measure download speed"));
            QCOMPARE(TextOf(FindIn(Dialog, QStringLiteral("edtSeconds"))), QStringLiteral("10"));
            TypeInto(Dialog, "edtUrl", Address);
            // A second into the run, the measuring window shows it.
            QTimer::singleShot(1000, [&] {
                QWidget* Measuring = MeasureWindow();
                QVERIFY(Measuring);
                Received = TextOf(FindIn(*Measuring, QStringLiteral("lblReceived")));
                Samples =
                    static_cast<int>(FindIn<TQtRateChart>(*Measuring, QStringLiteral("RateChart"))
                                         ->Samples()
                                         .size());
            });
            ClickIn(Dialog, "btnOk"); // returns once the run has ended
        });
        test::ChooseMenuItem(Window(), "btnPresets", "miMeasureSpeed");

        QVERIFY(!MeasureWindow());
        QVERIFY2(Received.endsWith(QLatin1String(" MB")) || Received.endsWith(QLatin1String(" KB")),
                 qPrintable(Received));
        QVERIFY(Samples >= 2);
        QVERIFY2(Boxes->Messages.empty(),
                 Boxes->Messages.empty() ? "" : Boxes->Messages[0].Text.c_str());
        QCOMPARE(Text("cbTransferUnit"), QStringLiteral("MB/s"));
        QVERIFY2(qAbs(Number("edtTransferSpeed") - 2) < 0.2, qPrintable(Text("edtTransferSpeed")));
        QCOMPARE(Text("cbBandwidthUnit"), QStringLiteral("Mbps"));
        QVERIFY2(qAbs(Number("edtBandwidth") - 16) < 1.6, qPrintable(Text("edtBandwidth")));
    }

    // Cancel in the measuring window ends the run and changes nothing.
    void cancelledMeasurementChangesNothing() {
        test::THttpTestServer Server([](const test::TRecordedRequest&) {
            return test::TReply{test::Response("200 OK", {}), test::PacedBody(MiB, 0)};
        });
        TypeInto(Window(), "edtBandwidth", "3");
        const QString Address = QString::fromStdString(Server.Url("/endless"));
        Scripts->Expect([&](TQtDialog& Dialog) {
            TypeInto(Dialog, "edtUrl", Address);
            QTimer::singleShot(700, [] {
                QWidget* Measuring = MeasureWindow();
                QVERIFY(Measuring);
                ClickIn(*Measuring, "btnCancel");
            });
            ClickIn(Dialog, "btnOk");
            QVERIFY(Dialog.isVisible());
            QCOMPARE(TextOf(FindIn(Dialog, QStringLiteral("edtUrl"))), Address);
            ClickIn(Dialog, "btnCancel");
        });
        test::ChooseMenuItem(Window(), "btnPresets", "miMeasureSpeed");
        QVERIFY(Boxes->Messages.empty());
        QCOMPARE(Text("edtBandwidth"), QStringLiteral("3.000"));
        QCOMPARE(Text("edtTransferSpeed"), QStringLiteral("0.00"));
    }

    // The network cards dialog shows lo's rate while there is traffic on
    // loopback, and "Use current rate" makes it the transfer speed.
    void loopbackRateBecomesTheTransferSpeed() {
        const TLoopbackTraffic Traffic;
        Scripts->Expect([](TQtDialog& Dialog) {
            auto* List = FindIn<QTreeView>(Dialog, QStringLiteral("ListView"));
            const QModelIndex Lo = test::RowOf(List, QStringLiteral("lo"));
            QVERIFY(Lo.isValid());
            QCOMPARE(test::CellText(Lo, 2), QStringLiteral("unknown"));
            ClickRow(List, Lo);
            // The counters are read once a second.
            QTRY_VERIFY_WITH_TIMEOUT(test::CellText(test::RowOf(List, QStringLiteral("lo")), 3)
                                         .endsWith(QLatin1String("B/s")),
                                     5000);
            const QString Rate = test::CellText(test::RowOf(List, QStringLiteral("lo")), 3);
            QVERIFY2(Rate != QLatin1String("0 B/s"), qPrintable(Rate));
            QVERIFY(FindIn(Dialog, QStringLiteral("btnUseRate"))->isEnabled());
            ClickIn(Dialog, "btnUseRate");
            QVERIFY(!Dialog.isVisible());
        });
        test::ChooseMenuItem(Window(), "btnPresets", "miAdapters");
        QVERIFY(Number("edtTransferSpeed") > 0);
        QVERIFY2(Text("cbTransferUnit") == QLatin1String("KB/s") ||
                     Text("cbTransferUnit") == QLatin1String("MB/s"),
                 qPrintable(Text("cbTransferUnit")));
        QVERIFY(Boxes->Messages.empty());
    }
};

QTEST_MAIN(MeasuredSpeedsTest)
#include "MeasuredSpeedsTest.moc"
