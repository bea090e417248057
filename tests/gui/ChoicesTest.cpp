// The estimator window's standing choices through its real widgets: the
// "Decimal units" switch, the arrival time in the ETA's hint by a clock that
// stands still, and the choices kept in the user's configuration file.
#include "platform/qt/QtCalendar.h"
#include "platform/qt/QtSettings.h"
#include "platform/qt/Zovorad.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace zovorad;

namespace {

class TFixedClock : public IClock {
public:
    std::int64_t Now() override { return Instant; }
    std::int64_t Instant = 0;
};

std::int64_t Utc(const char* IsoDateTime) {
    return QDateTime::fromString(QString::fromLatin1(IsoDateTime), Qt::ISODate).toSecsSinceEpoch();
}

} // namespace

class ChoicesTest : public test::TSessionTest {
    Q_OBJECT

private:
    TFixedClock Clock;
    // The calendar of the examples: British English in UTC.
    TQtLocalCalendar Calendar{QLocale(QLocale::English, QLocale::UnitedKingdom), QTimeZone::utc()};

    // A new main window, as a new run of the program opens it, with the
    // clock and the calendar above unless another is given.
    void Open(ILocalCalendar* OtherCalendar = nullptr) {
        TZovoradOptions Options;
        Options.Clock = &Clock;
        Options.Calendar = OtherCalendar ? OtherCalendar : &Calendar;
        OpenSession(Options);
    }
    bool Checked(const char* Name) {
        if (auto* Action = Window().findChild<QAction*>(QString::fromLatin1(Name))) {
            return Action->isChecked();
        }
        return Find<QAbstractButton>(Name)->isChecked();
    }
    // Types an estimate of Size in SizeUnit over Bandwidth in BandwidthUnit
    // at 100 %.
    void Estimate(const char* Size, const char* SizeUnit, const char* Bandwidth,
                  const char* BandwidthUnit) {
        Type("edtNetworkEfficiency", QStringLiteral("100"));
        Choose("cbSizeUnit", QString::fromLatin1(SizeUnit));
        Type("edtDataSize", QString::fromLatin1(Size));
        Choose("cbBandwidthUnit", QString::fromLatin1(BandwidthUnit));
        Type("edtBandwidth", QString::fromLatin1(Bandwidth));
    }
    // The five choices as the window shows them, in the order of TChoices.
    QList<bool> ShownChoices() {
        return {Checked("chkDecimalUnits"), Checked("btnEta"), Checked("miConvertAutomatically"),
                Checked("miUseTheSameMultiple"), Checked("miSetMaximumEfficiency")};
    }
    static QList<bool> StartUpChoices() { return {false, false, true, true, true}; }

private slots:
    // Each test opens the window itself, after preparing the files.
    void init() {
        StartAfresh();
        Clock.Instant = Utc("2026-12-17T13:42:10Z");
    }

    void configurationFileIsTheProgramsOwn() {
        QCOMPARE(TQtSettings::FileName(), Settings.Path() + QStringLiteral("/Dazuvi/Zovorad.conf"));
    }

    void togglingDecimalUnitsRecalculatesAndKeepsTheTypedNumbers() {
        Open();
        QCOMPARE(Text("chkDecimalUnits"), QStringLiteral("Decimal &units"));
        QCOMPARE(Tip("chkDecimalUnits"),
                 QStringLiteral("1 KB = 1000 bytes, 1 Mbps = 1,000,000 bit/s"));
        Estimate("1", "GB", "1", "Mbps");
        QCOMPARE(Text("edtActualSpeed"), QStringLiteral("128 KB/s"));
        QCOMPARE(Text("edtContentLength"), QStringLiteral("1,073,741,824 Bytes"));
        QCOMPARE(Text("edtEstimatedTime"), QStringLiteral("2 hours, 16 minutes, 32 seconds"));

        Click("chkDecimalUnits");
        QVERIFY(Checked("chkDecimalUnits"));
        QCOMPARE(Text("edtActualSpeed"), QStringLiteral("125 KB/s"));
        QCOMPARE(Text("edtContentLength"), QStringLiteral("1,000,000,000 Bytes"));
        QCOMPARE(Tip("edtContentLength"), QStringLiteral("1 GB"));
        QCOMPARE(Text("edtEstimatedTime"), QStringLiteral("2 hours, 13 minutes, 20 seconds"));
        QCOMPARE(Text("edtDataSize"), QStringLiteral("1.00"));
        QCOMPARE(Text("cbSizeUnit"), QStringLiteral("GB"));
        QCOMPARE(Text("edtBandwidth"), QStringLiteral("1.000"));
        QCOMPARE(Text("cbBandwidthUnit"), QStringLiteral("Mbps"));
        QCOMPARE(Text("edtNetworkEfficiency"), QStringLiteral("100"));

        Click("chkDecimalUnits");
        QVERIFY(!Checked("chkDecimalUnits"));
        QCOMPARE(Text("edtEstimatedTime"), QStringLiteral("2 hours, 16 minutes, 32 seconds"));
        QVERIFY(Boxes->Messages.empty());
    }

    void arrivalTimeIsInTheEtaHint_data() {
        QTest::addColumn<QString>("Now");
        QTest::addColumn<QString>("Size"); // megabytes at 512 Kbps: 2^20 bytes in 16 s
        QTest::addColumn<QString>("Eta");
        QTest::addColumn<QString>("Hint");
        QTest::newRow("two hours, today") << "2026-12-17T13:42:10Z"
                                          << "450"
                                          << "2 hours"
                                          << "Finishes today at 15:42";
        QTest::newRow("two hours, tomorrow") << "2026-12-17T23:30:00Z"
                                             << "450"
                                             << "2 hours"
                                             << "Finishes tomorrow at 01:30";
        QTest::newRow("four days") << "2026-12-14T03:10:00Z"
                                   << "21600"
                                   << "4 days"
                                   << "Finishes on Friday, 18 December 2026 at 03:10";
        QTest::newRow("92 days, into the next year")
            << "2026-12-17T13:42:10Z"
            << "496800"
            << "3 months, 2 days"
            << "Finishes on Friday, 19 March 2027 at 13:42";
        QTest::newRow("five years of 365 days") << "2026-12-17T13:42:10Z"
                                                << "9855000"
                                                << "5 years"
                                                << "Finishes in 2031";
    }

    void arrivalTimeIsInTheEtaHint() {
        QFETCH(QString, Now);
        QFETCH(QString, Size);
        Clock.Instant = Utc(qPrintable(Now));
        Open();
        Estimate(qPrintable(Size), "MB", "512", "Kbps");
        QTEST(Text("edtEstimatedTime"), "Eta");
        QTEST(Tip("edtEstimatedTime"), "Hint");

        // Efficiency 0: the transfer never ends and has no arrival time.
        Type("edtNetworkEfficiency", QStringLiteral("0"));
        QCOMPARE(Text("edtEstimatedTime"), QStringLiteral("never"));
        QCOMPARE(Tip("edtEstimatedTime"), QString());
    }

    // The program speaks English: the user's locale gives only the order of
    // the date and the 12- or 24-hour clock, and no seconds are invented.
    void arrivalTimeFollowsTheHabitsOfTheLocale_data() {
        QTest::addColumn<QLocale>("Locale");
        QTest::addColumn<QString>("Today");
        QTest::addColumn<QString>("FourDays");
        QTest::newRow("C") << QLocale::c() << "Finishes today at 15:42"
                           << "Finishes on Monday, 21 December 2026 at 13:42";
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany)
                               << "Finishes today at 15:42"
                               << "Finishes on Monday, 21 December 2026 at 13:42";
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates)
                               << "Finishes today at 3:42 PM"
                               << "Finishes on Monday, December 21, 2026 at 1:42 PM";
    }

    void arrivalTimeFollowsTheHabitsOfTheLocale() {
        QFETCH(QLocale, Locale);
        TQtLocalCalendar LocaleCalendar(Locale, QTimeZone::utc());
        Open(&LocaleCalendar);
        Estimate("450", "MB", "512", "Kbps");
        QTEST(Tip("edtEstimatedTime"), "Today");
        Estimate("21600", "MB", "512", "Kbps");
        QTEST(Tip("edtEstimatedTime"), "FourDays");
        Session.reset();
    }

    // The dialogs' folder, mask, seconds and link, and the numbers of
    // "Custom", are kept; a value that is no use gives its default alone.
    void dialogChoicesAreKeptBetweenRuns() {
        TQtSettings Store;
        TChoices Kept;
        Kept.DecimalUnits = true;
        Kept.Folder = "/home/ann/My Music";
        Kept.Mask = "*.flac; *.ogg";
        Kept.MeasureSeconds = 42;
        Kept.CustomWay = "2 0.125 86 0.5 1 0 4096";
        Kept.LinkFraming = "9000 6 1 0";
        Store.Save(Kept);
        QVERIFY(Store.Load() == Kept);

        QSettings File(TQtSettings::FileName(), QSettings::NativeFormat);
        File.setValue(QStringLiteral("MeasureSeconds"), 601);
        File.setValue(QStringLiteral("DirectoryMask"), QStringLiteral("  "));
        File.sync();
        TChoices Expected = Kept;
        Expected.MeasureSeconds = TChoices{}.MeasureSeconds;
        Expected.Mask = TChoices{}.Mask;
        QVERIFY(Store.Load() == Expected);
    }

    // A FIFO where the file belongs would block any reader until a writer
    // comes: it is never opened. A watchdog plays the writer, so that a
    // reader is let go and the test fails rather than hangs.
    void settingsThatAreNoRegularFileAreNeverOpened() {
        const QString Path = TQtSettings::FileName();
        QVERIFY(QDir().mkpath(QFileInfo(Path).absolutePath()));
        QCOMPARE(mkfifo(QFile::encodeName(Path).constData(), 0600), 0);
        std::atomic<bool> Done{false};
        std::atomic<bool> Blocked{false};
        std::thread Watchdog([&] {
            for (int I = 0; I < 100 && !Done; ++I) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            if (!Done) {
                Blocked = true;
                // Opening for reading and writing never blocks; closing
                // ends the reader's wait with an empty file.
                const int Fd = open(QFile::encodeName(Path).constData(), O_RDWR | O_NONBLOCK);
                if (Fd >= 0) {
                    close(Fd);
                }
            }
        });
        Open();
        Click("chkDecimalUnits"); // a choice to save
        Done = true;
        Watchdog.join();
        QVERIFY(!Blocked);
        QVERIFY(Boxes->Messages.empty());
        const QFileInfo Info(Path);
        QVERIFY(Info.exists() && !Info.isFile()); // left as it was
        Session.reset();
        QFile::remove(Path);
    }

    void choicesAreWrittenOnlyAfterAChangeAndReadBackByTheNextWindow() {
        Open();
        Estimate("700", "MB", "8", "Mbps");
        Type("edtTransferSpeed", QStringLiteral("12"));
        Click("btnClear");
        Session.reset();
        QVERIFY(!QFileInfo::exists(TQtSettings::FileName()));

        Open();
        QCOMPARE(ShownChoices(), StartUpChoices());
        Click("chkDecimalUnits");
        QVERIFY(QFileInfo::exists(TQtSettings::FileName()));
        Click("btnEta");
        Window().findChild<QAction*>(QStringLiteral("miUseTheSameMultiple"))->trigger();

        Open();
        QCOMPARE(ShownChoices(), (QList<bool>{true, true, true, false, true}));
        // Read back, the choices apply from the first estimate on.
        Estimate("1", "GB", "1", "Mbps");
        QCOMPARE(Text("edtEstimatedTime"), QStringLiteral("2 hours, 13 minutes, 20 seconds"));
        QVERIFY(Boxes->Messages.empty());
    }

    void damagedFileGivesTheStartUpState_data() {
        QTest::addColumn<QByteArray>("Content");
        QTest::addColumn<bool>("Directory"); // a directory where the file belongs
        QTest::newRow("unterminated section")
            << QByteArray("DecimalUnits=true\nShortEta=true\n[[[\n") << false;
        QTest::newRow("a value that is no choice")
            << QByteArray("[General]\nDecimalUnits=true\nShortEta=maybe\n") << false;
        QTest::newRow("binary noise")
            << QByteArrayLiteral("\x00\xff\xfe\x01[General]\nDecimalUnits=\xff\x00true\n") << false;
        QTest::newRow("unreadable") << QByteArray() << true;
    }

    void damagedFileGivesTheStartUpState() {
        QFETCH(QByteArray, Content);
        QFETCH(bool, Directory);
        const QString Path = TQtSettings::FileName();
        QVERIFY(QDir().mkpath(QFileInfo(Path).absolutePath()));
        if (Directory) {
            QVERIFY(QDir().mkpath(Path));
        } else {
            QFile File(Path);
            QVERIFY(File.open(QIODevice::WriteOnly));
            File.write(Content);
        }

        Open();
        QCOMPARE(ShownChoices(), StartUpChoices());
        QVERIFY(Boxes->Messages.empty());

        // A change replaces a damaged file; one that cannot be written is
        // left as it is, silently.
        Click("chkDecimalUnits");
        QVERIFY(Boxes->Messages.empty());
        Open();
        QCOMPARE(ShownChoices(),
                 Directory ? StartUpChoices() : (QList<bool>{true, false, true, true, true}));
    }
};

QTEST_MAIN(ChoicesTest)
#include "ChoicesTest.moc"
