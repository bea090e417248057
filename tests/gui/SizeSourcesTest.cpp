// The data size commands driven through the real widgets, as a user drives
// them: the commands of the size menu, the directory, volume and remote file
// dialogs, the file-open dialog and the folder picker, and the progress
// dialog of the long operations with its Cancel button.
//
// The dialogs are modal: each test queues a script that acts on the next
// dialog once its own event loop runs, and the script closes it in the end.
#include "core/ByteSizeTexts.h"
#include "platform/linux/CurlHttpClient.h"
#include "platform/qt/QtSizeSources.h"
#include "platform/qt/Zovorad.h"
#include "sizesources/VolumesDlg.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/ListViewSupport.h"
#include "tests/platform/TempTree.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace zovorad;
using namespace std::chrono_literals;

namespace {

// Counts the progress dialogs that were shown.
class TProgressWatch : public QObject {
public:
    std::atomic<int> Shown{0}; // read by walks on the worker thread too

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Show &&
            Watched->objectName() == QLatin1String("ProgressDialog") && Watched->isWidgetType()) {
            ++Shown;
        }
        return false;
    }
};

// A server on 127.0.0.1 answering HEAD (and GET) requests with handlers of
// the test; requests are recorded.
class TLoopbackServer {
public:
    TLoopbackServer() {
        FPort = FServer.bind_to_any_port("127.0.0.1");
        // The socket listens from here on: connections wait for the loop.
        FThread = std::thread([this] { FServer.listen_after_bind(); });
    }
    ~TLoopbackServer() {
        Release();
        FServer.stop();
        FThread.join();
    }

    // Path answers with Status and a body of Length bytes (its
    // Content-Length; a HEAD answer carries no body).
    void Serve(const std::string& Path, int Status, std::size_t Length) {
        FServer.Get(Path, [this, Status, Length](const httplib::Request& Request,
                                                 httplib::Response& Response) {
            Record(Request);
            Response.status = Status;
            Response.set_content(std::string(Length, 'x'), "application/octet-stream");
        });
    }
    // Path keeps the request waiting until Release (or for 20 s).
    void Stall(const std::string& Path) {
        FServer.Get(Path, [this](const httplib::Request& Request, httplib::Response& Response) {
            Record(Request);
            std::unique_lock<std::mutex> Lock(FMutex);
            FWake.wait_for(Lock, 20s, [this] { return FReleased; });
            Response.set_content("x", "text/plain");
        });
    }
    void Release() {
        {
            const std::lock_guard<std::mutex> Lock(FMutex);
            FReleased = true;
        }
        FWake.notify_all();
    }

    int Port() const { return FPort; }
    std::vector<std::pair<std::string, std::string>> Requests() {
        const std::lock_guard<std::mutex> Lock(FMutex);
        return FRequests; // method, User-Agent
    }

private:
    void Record(const httplib::Request& Request) {
        const std::lock_guard<std::mutex> Lock(FMutex);
        FRequests.emplace_back(Request.method, Request.get_header_value("User-Agent"));
    }

    httplib::Server FServer;
    int FPort = 0;
    std::thread FThread;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FReleased = false;
    std::vector<std::pair<std::string, std::string>> FRequests;
};

// A walk that reports progress until it is cancelled, then ends as the real
// walk does, with EAbort. It gives up after 20 s so that a fault cannot hang
// the test.
TDirectorySize WalkUntilCancelled(const std::string& Directory, const TWalkOptions& Options) {
    const auto Deadline = std::chrono::steady_clock::now() + 20s;
    while (!Options.Cancel->load()) {
        if (std::chrono::steady_clock::now() > Deadline) {
            throw std::runtime_error("the walk was never cancelled");
        }
        Options.OnProgress({Directory + "/deep/folder", 12345, 987654321});
        std::this_thread::sleep_for(5ms);
    }
    throw EAbort();
}

QString Q(const std::string& Text) {
    return QString::fromStdString(Text);
}

} // namespace

class SizeSourcesTest : public test::TSessionTest {
    Q_OBJECT

private:
    using TScript = std::function<void(TQtDialog&)>;

    std::deque<TScript> Scripts;
    TQtDirectoryMeasure::TWalk Walk; // empty: the real walk
    TProgressWatch ProgressWatch;

    TQtModalHost& Host() { return Session->Host(); }

    // The open window runs the scripts on its dialogs.
    void Prepare() {
        Host().OnDialogBuilt = [this](TQtDialog& Dialog) { RunNextScript(Dialog); };
        Window().CenterOnScreen();
        // A bandwidth, so that a size shows its results.
        auto* Bandwidth = Find<QAbstractSpinBox>("edtBandwidth");
        Type(Bandwidth, QStringLiteral("1"));
        QTest::keyClick(Bandwidth, Qt::Key_Tab);
    }

    // The next dialog runs Script once it is open; whatever Script leaves
    // open is cancelled.
    void OnNextDialog(TScript Script) { Scripts.push_back(std::move(Script)); }
    void RunNextScript(TQtDialog& Dialog) {
        if (Scripts.empty()) {
            QTimer::singleShot(0, &Dialog, [&Dialog] {
                QTest::qFail("an unexpected dialog opened", __FILE__, __LINE__);
                static_cast<QDialog&>(Dialog).reject();
            });
            return;
        }
        TScript Script = std::move(Scripts.front());
        Scripts.pop_front();
        QTimer::singleShot(0, &Dialog, [&Dialog, Script] {
            Script(Dialog);
            if (Dialog.isVisible()) {
                static_cast<QDialog&>(Dialog).reject();
            }
        });
    }

    // Runs Action on the first visible dialog of class T (named Name, when
    // given) as soon as one shows, without blocking the loop that shows it.
    template <class T>
    static void WhenShown(const QString& Name, std::function<void(T&)> Action,
                          QDeadlineTimer Deadline = QDeadlineTimer(test::UiTimeoutMs)) {
        QTimer::singleShot(20, qApp, [=] {
            for (QWidget* Top : QApplication::topLevelWidgets()) {
                auto* Typed = qobject_cast<T*>(Top);
                if (Typed && Top->isVisible() && (Name.isEmpty() || Top->objectName() == Name)) {
                    Action(*Typed);
                    // What a failed Action left open is cancelled, so that
                    // the failure cannot keep the test waiting.
                    if (QTest::currentTestFailed() && Typed->isVisible()) {
                        Typed->reject();
                    }
                    return;
                }
            }
            if (Deadline.hasExpired()) {
                QTest::qFail("the window did not show", __FILE__, __LINE__);
                return;
            }
            WhenShown<T>(Name, Action, Deadline);
        });
    }

    // --- The main window ---------------------------------------------------

    // Chooses an item of the size menu as the user does; returns once the
    // command has ended.
    void ChooseSizeCommand(const char* Item) {
        QMenu* Menu = Find<QToolButton>("btnDataSize")->menu();
        QCOMPARE(Menu->objectName(), QStringLiteral("SizeMenu"));
        Menu->popup(Find("btnDataSize")->mapToGlobal(QPoint(0, Find("btnDataSize")->height())));
        auto* Action = Menu->findChild<QAction*>(QString::fromLatin1(Item));
        QVERIFY(Action && Action->isVisible() && Action->isEnabled());
        Menu->hide();
        Action->trigger();
        QVERIFY2(Scripts.empty(), "a dialog did not open");
    }
    void VerifySizeUnchanged() {
        QCOMPARE(Text("cbSizeUnit"), QStringLiteral("MB"));
        QCOMPARE(Text("edtDataSize"), QStringLiteral("0.00"));
        QVERIFY(Text("edtContentLength").isEmpty());
    }
    void VerifySizeInBytes(qlonglong Bytes) {
        QCOMPARE(Text("cbSizeUnit"), QStringLiteral("B"));
        QCOMPARE(Text("edtDataSize"), QString::number(Bytes));
        // No size, no results.
        QCOMPARE(Text("edtContentLength"),
                 Bytes == 0 ? QString() : QLocale().toString(Bytes) + QStringLiteral(" Bytes"));
    }

    // --- Inside a dialog -------------------------------------------------

    template <class T = QWidget> static T* In(QWidget& Dialog, const char* Name) {
        return test::FindIn<T>(Dialog, QString::fromLatin1(Name));
    }
    // Replaces the text of a field by typing.
    static void Type(QWidget* Field, const QString& Keys) {
        Field->setFocus();
        QTest::keyClick(Field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Field, Qt::Key_Delete);
        QTest::keyClicks(Field, Keys);
    }
    static void Click(QWidget& Dialog, const char* Name) {
        QWidget* Button = In(Dialog, Name);
        QVERIFY2(Button->isEnabled(), Name);
        QTest::mouseClick(Button, Qt::LeftButton);
    }
    static void ClickRow(QTreeView* List, int Row, bool Double = false) {
        const QRect Rect = List->visualRect(test::TopRow(List, Row));
        QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, Rect.center());
        if (Double) { // the second press of a double click
            QTest::mouseDClick(List->viewport(), Qt::LeftButton, {}, Rect.center());
        }
    }

    // Types Text into the name field of a file dialog and presses Enter, as
    // the user does, once the dialog has taken it as Chosen. The dialog
    // weighs what is typed only while the field has the focus (otherwise it
    // keeps every folder passed on the way selected), and its completer
    // lists matches as its model catches up: a list left open would take
    // the Enter.
    static void TypeAndChoose(QFileDialog& Dialog, const QString& Text, const QString& Chosen) {
        auto* Name = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(Name);
        Dialog.activateWindow(); // as the window manager does; offscreen, the test
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget*>(&Dialog),
                                  test::UiTimeoutMs);
        Name->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(Name->hasFocus(), test::UiTimeoutMs);
        Type(Name, Text);
        const QString Wanted = QFileInfo(Chosen).canonicalFilePath();
        QTRY_COMPARE_WITH_TIMEOUT(Dialog.selectedFiles().size(), qsizetype(1), test::UiTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(
            QFileInfo(Dialog.selectedFiles().constFirst()).canonicalFilePath(), Wanted,
            test::UiTimeoutMs);
        if (QCompleter* Completer = Name->completer();
            Completer && Completer->popup()->isVisible()) {
            Completer->popup()->hide(); // as a click beside it does
        }
        QTest::keyClick(Name, Qt::Key_Return);
    }

    // The program's wiring, with the loopback servers and walks of the
    // tests.
    TZovoradOptions SessionOptions() override {
        TZovoradOptions Result;
        Result.Http.NoProxy = true; // only the loopback server is asked
        // Longer than the program's delay, so that a quick walk on a busy
        // machine still shows no progress window.
        Result.Workers.ShowDelay = 2000ms;
        Result.Walk = [this](const std::string& Directory, const std::string& Mask,
                             const TWalkOptions& WalkOptions) {
            return Walk ? Walk(Directory, Mask, WalkOptions)
                        : LinuxDirectorySize(Directory, Mask, WalkOptions);
        };
        return Result;
    }

private slots:
    void initTestCase() {
        TSessionTest::initTestCase();
        HttpGlobalInit();
        qApp->installEventFilter(&ProgressWatch);
    }

    // Every dialog opens fresh: no choice is remembered.
    void init() {
        TSessionTest::init();
        ProgressWatch.Shown = 0;
        Prepare();
    }

    void cleanup() {
        Scripts.clear();
        TSessionTest::cleanup();
        Walk = nullptr;
    }

    // --- Directory --------------------------------------------------------

    void directoryTreeFromTheMenu_data() {
        QTest::addColumn<QString>("Mask");
        QTest::addColumn<bool>("PressEnter");
        QTest::addColumn<qlonglong>("Bytes");
        // README has no full stop: "*.*" leaves it out, "*" counts it.
        QTest::newRow("*.* with the OK button") << "*.*" << false << 153345LL;
        QTest::newRow("*.txt at any depth") << "*.txt" << false << 151000LL;
        QTest::newRow("* with Enter") << "*" << true << 153352LL;
        // Several masks, blanks around them: a file counts once.
        QTest::newRow("two masks with blanks") << " *.txt; README;a*" << false << 151007LL;
        // A null mask types nothing: the fresh dialog's "*" counts README too.
        QTest::newRow("default mask") << QString() << false << 153352LL;
    }
    void directoryTreeFromTheMenu() {
        QFETCH(QString, Mask);
        QFETCH(bool, PressEnter);
        QFETCH(qlonglong, Bytes);
        test::TTempTree Tree;
        Tree.File("a.txt", 1000);
        Tree.File("b.dat", 2345);
        Tree.File("README", 7);
        Tree.Dir("sub");
        Tree.File("sub/c.txt", 50000);
        Tree.Dir(".hidden");
        Tree.File(".hidden/d.txt", 100000);

        OnNextDialog([&](TQtDialog& Dialog) {
            QCOMPARE(Dialog.windowTitle(), QStringLiteral("Directory size"));
            // A fresh dialog.
            QVERIFY(!In(Dialog, "btnOk")->isEnabled());
            QVERIFY(!In(Dialog, "chkProcessVolume")->isEnabled());
            QVERIFY(!In<QCheckBox>(Dialog, "chkProcessVolume")->isChecked());
            QVERIFY(In(Dialog, "edtMask")->isEnabled());
            QCOMPARE(In<QLineEdit>(Dialog, "edtMask")->text(), QStringLiteral("*"));

            Type(In(Dialog, "edtDirectory"), Q(Tree.Root));
            QVERIFY(In(Dialog, "btnOk")->isEnabled());
            QVERIFY(!In(Dialog, "chkProcessVolume")->isEnabled()); // no mount point
            if (!Mask.isNull()) {
                Type(In(Dialog, "edtMask"), Mask);
            }
            if (PressEnter) {
                QTest::keyClick(In(Dialog, "edtMask"), Qt::Key_Return);
            } else {
                Click(Dialog, "btnOk");
            }
            QVERIFY(!Dialog.isVisible());
        });
        ChooseSizeCommand("miDirectory");

        VerifySizeInBytes(Bytes);
        QVERIFY(Boxes->Messages.empty());
        QCOMPARE(ProgressWatch.Shown, 0); // a quick walk shows no progress window
    }

    void directoryThroughTheProgramsOwnWiring() {
        OpenSession(TZovoradOptions{});
        Prepare();
        test::TTempTree Tree;
        Tree.File("a.bin", 4096);
        Tree.File("b", 10);

        OnNextDialog([&](TQtDialog& Dialog) {
            Type(In(Dialog, "edtDirectory"), Q(Tree.Root));
            Type(In(Dialog, "edtMask"), QStringLiteral("*"));
            Click(Dialog, "btnOk");
        });
        ChooseSizeCommand("miDirectory");
        VerifySizeInBytes(4106);
    }

    // The walk fails on its worker thread; the error reaches the user as
    // any failure of the dialog does, and nothing typed is lost.
    void directoryInvalidMaskIsReportedAndKeepsTheDialog() {
        test::TTempTree Tree;
        Tree.File("a.txt", 1);

        OnNextDialog([&](TQtDialog& Dialog) {
            Type(In(Dialog, "edtDirectory"), Q(Tree.Root));
            Type(In(Dialog, "edtMask"), QStringLiteral("[a"));
            Click(Dialog, "btnOk");
            QVERIFY(Dialog.isVisible());
            QCOMPARE(Boxes->Messages.size(), std::size_t(1));
            QVERIFY2(Boxes->Messages[0].Text.find("invalid mask") != std::string::npos,
                     Boxes->Messages[0].Text.c_str());
            QCOMPARE(In<QLineEdit>(Dialog, "edtDirectory")->text(), Q(Tree.Root));
            QCOMPARE(In<QLineEdit>(Dialog, "edtMask")->text(), QStringLiteral("[a"));
            Click(Dialog, "btnCancel");
        });
        ChooseSizeCommand("miDirectory");
        VerifySizeUnchanged();
    }

    // A directory that cannot be read is named and the dialog stays; folders
    // below it that cannot be read are told after the size is taken.
    void directoryUnreadableFoldersAreTold() {
        test::TTempTree Tree;
        int Walks = 0;
        Walk = [&](const std::string& Directory, const std::string&, const TWalkOptions&) {
            return ++Walks == 1 ? TDirectorySize{0, false, 0, ""}
                                : TDirectorySize{2048, true, 2, Directory + "/private", 3};
        };
        OnNextDialog([&](TQtDialog& Dialog) {
            Type(In(Dialog, "edtDirectory"), Q(Tree.Root));
            Type(In(Dialog, "edtMask"), QStringLiteral("*.odt"));
            Click(Dialog, "btnOk");
            QVERIFY(Dialog.isVisible());
            QCOMPARE(Boxes->Messages.size(), std::size_t(1));
            QCOMPARE(Q(Boxes->Messages[0].Text),
                     Q("Cannot read the directory '" + Tree.Root + "'."));
            QCOMPARE(In<QLineEdit>(Dialog, "edtDirectory")->text(), Q(Tree.Root));
            QCOMPARE(In<QLineEdit>(Dialog, "edtMask")->text(), QStringLiteral("*.odt"));
            Click(Dialog, "btnOk");
            QVERIFY(!Dialog.isVisible());
        });
        ChooseSizeCommand("miDirectory");
        VerifySizeInBytes(2048);
        QCOMPARE(Boxes->Messages.size(), std::size_t(2));
        QCOMPARE(Q(Boxes->Messages[1].Text), Q(LeftOutFoldersText(2, Tree.Root + "/private")));
    }

    // Cancel in the progress window stops the walk; the dialog stays open
    // with what the user typed, and the size is not touched.
    void directoryWalkCanBeCancelled() {
        test::TTempTree Tree;
        std::atomic<bool> SawCancel{false};
        Walk = [&](const std::string& Directory, const std::string&, const TWalkOptions& O) {
            try {
                return WalkUntilCancelled(Directory, O);
            } catch (const EAbort&) {
                SawCancel = true;
                throw;
            }
        };

        OnNextDialog([&](TQtDialog& Dialog) {
            Type(In(Dialog, "edtDirectory"), Q(Tree.Root));
            bool Checked = false;
            WhenShown<QDialog>(QStringLiteral("ProgressDialog"), [&](QDialog& Progress) {
                Checked = true;
                QCOMPARE(QApplication::activeModalWidget(), &Progress); // blocks the dialog
                QCOMPARE(Progress.windowTitle(), QStringLiteral("Directory size"));
                QProgressBar* Busy = In<QProgressBar>(Progress, "pbBusy");
                QCOMPARE(Busy->maximum(), 0);
                // The latest progress shows within a few refreshes.
                QTRY_COMPARE_WITH_TIMEOUT(In<QLabel>(Progress, "lblFiles")->text(),
                                          QStringLiteral("12,345"), test::UiTimeoutMs);
                QVERIFY(In<QLabel>(Progress, "lblBytes")
                            ->text()
                            .startsWith(QStringLiteral("987,654,321 bytes")));
                QCOMPARE(In<QLabel>(Progress, "lblFolder")->toolTip(),
                         Q(Tree.Root + "/deep/folder"));
                Click(Progress, "btnCancel");
            });
            Click(Dialog, "btnOk"); // returns once the walk has ended
            QVERIFY(Checked);
            QVERIFY(SawCancel);
            QVERIFY(Dialog.isVisible());
            QCOMPARE(In<QLineEdit>(Dialog, "edtDirectory")->text(), Q(Tree.Root));
            QVERIFY(Boxes->Messages.empty());
            Click(Dialog, "btnCancel");
        });
        ChooseSizeCommand("miDirectory");
        VerifySizeUnchanged();
        QCOMPARE(ProgressWatch.Shown, 1);
    }

    // A walk that outlasts the delay shows the progress window, which
    // closes by itself when the walk is done; the result is taken.
    void slowWalkShowsProgressAndKeepsItsResult() {
        test::TTempTree Tree;
        Walk = [this](const std::string& Directory, const std::string&, const TWalkOptions& O) {
            // Until the window has shown, and a few refreshes more.
            const auto Deadline = std::chrono::steady_clock::now() + 20s;
            int Steps = 0;
            for (; Steps < 25 && std::chrono::steady_clock::now() < Deadline; ++Steps) {
                O.OnProgress({Directory, Steps, Steps * 100});
                std::this_thread::sleep_for(20ms);
                if (ProgressWatch.Shown.load() == 0) {
                    Steps = 0;
                }
            }
            return TDirectorySize{4242, true, 0, "", 1};
        };
        OnNextDialog([&](TQtDialog& Dialog) {
            Type(In(Dialog, "edtDirectory"), Q(Tree.Root));
            Click(Dialog, "btnOk");
            QVERIFY(!Dialog.isVisible());
        });
        ChooseSizeCommand("miDirectory");
        VerifySizeInBytes(4242);
        QCOMPARE(ProgressWatch.Shown, 1);
        // Nothing of it is left on screen.
        for (QWidget* Top : QApplication::topLevelWidgets()) {
            QVERIFY(!(Top->isVisible() && Top->objectName() == QLatin1String("ProgressDialog")));
        }
    }

    // With "Decimal units" checked, the walk's progress and the volume list
    // count in thousands.
    void decimalUnitsReachTheWalkProgressAndTheVolumeList() {
        Click(Window(), "chkDecimalUnits");
        test::TTempTree Tree;
        Walk = [this](const std::string& Directory, const std::string&, const TWalkOptions& O) {
            const auto Deadline = std::chrono::steady_clock::now() + 20s;
            while (ProgressWatch.Shown.load() == 0 && std::chrono::steady_clock::now() < Deadline) {
                O.OnProgress({Directory, 3, 7'255'048'636});
                std::this_thread::sleep_for(20ms);
            }
            for (int I = 0; I < 10; ++I) { // a few refreshes
                O.OnProgress({Directory, 3, 7'255'048'636});
                std::this_thread::sleep_for(20ms);
            }
            return TDirectorySize{7'255'048'636, true, 0, "", 3};
        };
        QString Shown;
        OnNextDialog([&](TQtDialog& Dialog) {
            Type(In(Dialog, "edtDirectory"), Q(Tree.Root));
            WhenShown<QDialog>(QStringLiteral("ProgressDialog"), [&](QDialog& Progress) {
                QTRY_VERIFY_WITH_TIMEOUT(
                    !In<QLabel>(Progress, "lblBytes")->text().startsWith(QStringLiteral("0 ")),
                    test::UiTimeoutMs);
                Shown = In<QLabel>(Progress, "lblBytes")->text();
            });
            Click(Dialog, "btnOk");
        });
        ChooseSizeCommand("miDirectory");
        QCOMPARE(Shown, QStringLiteral("7,255,048,636 bytes (7.26 GB)"));

        OnNextDialog([&](TQtDialog& Dialog) {
            auto& Form = dynamic_cast<TVolumesDialog&>(Dialog.Form());
            TLinuxVolumeServices Volumes;
            const TVolumeSpace Space = GetVolumeSpace(Volumes, Form.Drives().at(0).Key);
            auto* List = In<QTreeView>(Dialog, "ListView");
            QCOMPARE(test::CellText(test::TopRow(List, 0), 1),
                     Q(FormatByteSize(static_cast<std::uint64_t>(Space.Total), -1,
                                      TMultiples::Decimal)));
            Click(Dialog, "btnCancel");
        });
        ChooseSizeCommand("miVolume");
    }

    void browsePicksAFolderStartingAtTheText() {
        test::TTempTree Tree;
        Tree.Dir("chosen");
        Tree.File("chosen/x.txt", 77);

        OnNextDialog([&](TQtDialog& Dialog) {
            Type(In(Dialog, "edtDirectory"), Q(Tree.Root));
            // Cancelling the picker changes nothing.
            WhenShown<QFileDialog>(
                {}, [](QFileDialog& Picker) { QTest::keyClick(&Picker, Qt::Key_Escape); });
            Click(Dialog, "btnBrowse");
            QCOMPARE(In<QLineEdit>(Dialog, "edtDirectory")->text(), Q(Tree.Root));

            // Confirming one puts its path into the field.
            WhenShown<QFileDialog>({}, [&](QFileDialog& Picker) {
                QCOMPARE(Picker.fileMode(), QFileDialog::Directory);
                QCOMPARE(QDir(Picker.directory()).canonicalPath(),
                         QDir(Q(Tree.Root)).canonicalPath());
                TypeAndChoose(Picker, Q(Tree.Path("chosen")), Q(Tree.Path("chosen")));
                QVERIFY2(!Picker.isVisible(), "the picker did not take the folder");
            });
            Click(Dialog, "btnBrowse");
            QCOMPARE(QDir(In<QLineEdit>(Dialog, "edtDirectory")->text()).canonicalPath(),
                     QDir(Q(Tree.Path("chosen"))).canonicalPath());
            QVERIFY(In(Dialog, "btnOk")->isEnabled());
            Click(Dialog, "btnOk");
        });
        ChooseSizeCommand("miDirectory");
        VerifySizeInBytes(77);
    }

    // --- Volume -----------------------------------------------------------

    void volumeFromTheMenu_data() {
        QTest::addColumn<bool>("DoubleClick");
        QTest::newRow("row and OK") << false;
        QTest::newRow("double click on the row") << true;
    }
    void volumeFromTheMenu() {
        QFETCH(bool, DoubleClick);
        qlonglong Total = -1;
        OnNextDialog([&](TQtDialog& Dialog) {
            QCOMPARE(Dialog.windowTitle(), QStringLiteral("Volume size"));
            auto& Form = dynamic_cast<TVolumesDialog&>(Dialog.Form());
            auto* Drives = In<QComboBox>(Dialog, "cbVolumes");
            QVERIFY(Drives->count() >= 1); // "/" at least
            QVERIFY(Drives->isEnabled());
            QCOMPARE(Drives->currentIndex(), 0);
            QVERIFY(!Drives->itemIcon(0).isNull());
            auto* List = In<QTreeView>(Dialog, "ListView");
            QVERIFY(List->isHeaderHidden());
            QCOMPARE(test::TopRowCount(List), 3);
            const QStringList Keys{"Total", "Free", "Used"};
            for (int Row = 0; Row < 3; ++Row) {
                QCOMPARE(test::CellText(test::TopRow(List, Row), 0), Keys[Row]);
                QVERIFY(!test::CellText(test::TopRow(List, Row), 1).isEmpty());
                QVERIFY(test::CellAlignment(test::TopRow(List, Row), 1) & Qt::AlignRight);
            }
            QVERIFY(!In(Dialog, "btnOk")->isEnabled());

            TLinuxVolumeServices Volumes;
            Total = GetVolumeSpace(Volumes, Form.Drives().at(0).Key).Total;
            QVERIFY(Total > 0);
            if (DoubleClick) {
                ClickRow(List, 0, true);
            } else {
                ClickRow(List, 0);
                QVERIFY(In(Dialog, "btnOk")->isEnabled());
                // The whole row is selected.
                QVERIFY(List->selectionModel()->isRowSelected(0, QModelIndex()));
                Click(Dialog, "btnOk");
            }
            QVERIFY(!Dialog.isVisible());
        });
        ChooseSizeCommand("miVolume");
        VerifySizeInBytes(Total);
    }

    // --- Remote file ------------------------------------------------------

    void remoteFileFromTheMenu() {
        TLoopbackServer Server;
        Server.Serve("/file.bin", 200, 1048576);
        OnNextDialog([&](TQtDialog& Dialog) {
            QCOMPARE(Dialog.windowTitle(), QStringLiteral("Remote file size"));
            QCOMPARE(In<QLabel>(Dialog, "lblUrl")->text(),
                     QStringLiteral("Type &URL to remote file (HTTP/HTTPS):"));
            QVERIFY(!In(Dialog, "btnOk")->isEnabled());
            // Without a scheme the address is asked over http.
            Type(In(Dialog, "edtUrl"), QStringLiteral("127.0.0.1:%1/file.bin").arg(Server.Port()));
            Click(Dialog, "btnOk");
            QVERIFY(!Dialog.isVisible());
        });
        ChooseSizeCommand("miRemoteFile");

        VerifySizeInBytes(1048576);
        QCOMPARE(Text("edtContentLength"), QStringLiteral("1,048,576 Bytes"));
        QCOMPARE(Server.Requests().size(), std::size_t(1));
        QCOMPARE(Server.Requests()[0].first, std::string("HEAD"));
        QCOMPARE(Server.Requests()[0].second, std::string("Dazuvi Zovorad 1.2"));
        QVERIFY(Boxes->Messages.empty());
    }

    // The failure comes from the worker thread to the message box, and the
    // address stays for another try.
    void remoteFailureIsExplainedAndKeepsTheDialog() {
        TLoopbackServer Server;
        Server.Serve("/missing", 404, 0);
        const QString Url = QStringLiteral("http://127.0.0.1:%1/missing").arg(Server.Port());
        OnNextDialog([&](TQtDialog& Dialog) {
            Type(In(Dialog, "edtUrl"), Url);
            Click(Dialog, "btnOk");
            QVERIFY(Dialog.isVisible());
            QCOMPARE(Boxes->Messages.size(), std::size_t(1));
            QCOMPARE(
                Boxes->Messages[0].Text,
                TRemoteDialog::FailureText(
                    {"HTTP/1.1 404 Not Found", 404, THttpFailureKind::Status}, Url.toStdString()));
            QCOMPARE(Boxes->Messages[0].Caption, std::string("Zovorad"));
            QCOMPARE(In<QLineEdit>(Dialog, "edtUrl")->text(), Url);
            QTest::keyClick(&Dialog, Qt::Key_Escape);
        });
        ChooseSizeCommand("miRemoteFile");
        VerifySizeUnchanged();
    }

    void remoteRequestCanBeCancelled() {
        TLoopbackServer Server;
        Server.Stall("/slow");
        const QString Url = QStringLiteral("http://127.0.0.1:%1/slow").arg(Server.Port());
        OnNextDialog([&](TQtDialog& Dialog) {
            Type(In(Dialog, "edtUrl"), Url);
            bool Checked = false;
            WhenShown<QDialog>(QStringLiteral("ProgressDialog"), [&](QDialog& Progress) {
                Checked = true;
                QCOMPARE(Progress.windowTitle(), QStringLiteral("Remote file size"));
                QCOMPARE(In<QProgressBar>(Progress, "pbBusy")->maximum(), 0); // busy
                QVERIFY(!In<QLabel>(Progress, "lblMessage")->text().isEmpty());
                Click(Progress, "btnCancel");
            });
            Click(Dialog, "btnOk"); // returns once the request has stopped
            QVERIFY(Checked);
            QVERIFY(Dialog.isVisible());
            QVERIFY(Boxes->Messages.empty()); // a cancel is no failure
            QCOMPARE(In<QLineEdit>(Dialog, "edtUrl")->text(), Url);
            Click(Dialog, "btnCancel");
        });
        ChooseSizeCommand("miRemoteFile");
        VerifySizeUnchanged();
    }

    // --- The worker wrapper ------------------------------------------------

    // What the work ends with reaches the caller on this thread; a cancel
    // (by the button, Esc or the close box) wins over a normal return.
    void workerPassesOnHowTheWorkEnded_data() {
        QTest::addColumn<QString>("Ending");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("returns") << "return"
                                 << "done";
        QTest::newRow("throws") << "throw"
                                << "error: disk on fire";
        QTest::newRow("cancel button, work returns") << "button"
                                                     << "aborted";
        QTest::newRow("Esc, work returns") << "esc"
                                           << "aborted";
        QTest::newRow("close box, work returns") << "close"
                                                 << "aborted";
    }
    void workerPassesOnHowTheWorkEnded() {
        QFETCH(QString, Ending);
        QFETCH(QString, Expected);
        const bool Cancels = Ending != QLatin1String("return") && Ending != QLatin1String("throw");
        TQtWorkerOptions Options;
        Options.ShowDelay = Cancels ? 50ms : 5000ms; // quick work shows no window
        TQtWorker Worker(Options);
        if (Cancels) {
            WhenShown<QDialog>(QStringLiteral("ProgressDialog"), [Ending](QDialog& Progress) {
                QCOMPARE(Progress.windowTitle(), QStringLiteral("Zovorad"));
                if (Ending == QLatin1String("button")) {
                    Click(Progress, "btnCancel");
                } else if (Ending == QLatin1String("esc")) {
                    QTest::keyClick(&Progress, Qt::Key_Escape);
                } else {
                    Progress.close();
                }
                // It stays until the work has ended.
                QVERIFY(Progress.isVisible());
                QVERIFY(!In(Progress, "btnCancel")->isEnabled());
            });
        }
        QString Outcome;
        const auto MainThread = std::this_thread::get_id();
        bool OnWorker = false;
        try {
            TWorkView View;
            View.Message = "Working...";
            Worker.Run(View, [&](TWorkContext& Context) {
                OnWorker = std::this_thread::get_id() != MainThread;
                if (Ending == QLatin1String("throw")) {
                    throw std::runtime_error("disk on fire");
                }
                const auto Deadline = std::chrono::steady_clock::now() + 20s;
                while (Cancels && !Context.Cancelled() &&
                       std::chrono::steady_clock::now() < Deadline) {
                    std::this_thread::sleep_for(5ms);
                }
            });
            Outcome = QStringLiteral("done");
        } catch (const EAbort&) {
            Outcome = QStringLiteral("aborted");
        } catch (const std::runtime_error& E) {
            Outcome = QStringLiteral("error: ") + QString::fromUtf8(E.what());
        }
        QVERIFY(OnWorker);
        QCOMPARE(Outcome, Expected);
        QCOMPARE(ProgressWatch.Shown, Cancels ? 1 : 0);
    }

    // Work that can end early: its window shows the rows and how far it has
    // come; Stop lets it end with what it has, which is taken, while a
    // Cancel after Stop still takes nothing.
    void workerStopKeepsTheResultSoFar_data() {
        QTest::addColumn<bool>("CancelAfterStop");
        QTest::newRow("stop") << false;
        QTest::newRow("stop, then cancel") << true;
    }
    void workerStopKeepsTheResultSoFar() {
        QFETCH(bool, CancelAfterStop);
        TQtWorkerOptions Options;
        Options.ShowDelay = 50ms;
        TQtWorker Worker(Options);
        TWorkView View;
        View.Title = "Transfer speed";
        View.Message = "Receiving...";
        View.Rows = {{.Name = "lblReceived", .Caption = "Received:", .IsPath = false}};
        View.CanStop = true;
        bool Checked = false;
        WhenShown<QDialog>(QStringLiteral("ProgressDialog"), [&](QDialog& Progress) {
            Checked = true;
            QCOMPARE(Progress.windowTitle(), QStringLiteral("Transfer speed"));
            QCOMPARE(In<QLabel>(Progress, "lblMessage")->text(), QStringLiteral("Receiving..."));
            QTRY_COMPARE_WITH_TIMEOUT(In<QLabel>(Progress, "lblReceived")->text(),
                                      QStringLiteral("40 of 100 bytes"), test::UiTimeoutMs);
            auto* Bar = In<QProgressBar>(Progress, "pbBusy");
            QCOMPARE(Bar->maximum(), 100);
            QCOMPARE(Bar->value(), 40);
            Click(Progress, "btnStop");
            // It stays until the work has ended; Cancel is still there.
            QVERIFY(Progress.isVisible());
            QVERIFY(!In(Progress, "btnStop")->isEnabled());
            if (CancelAfterStop) {
                Click(Progress, "btnCancel");
            }
        });
        int Received = 0;
        bool Aborted = false;
        try {
            Worker.Run(View, [&](TWorkContext& Context) {
                const auto Deadline = std::chrono::steady_clock::now() + 20s;
                while (!Context.Stopped() && std::chrono::steady_clock::now() < Deadline) {
                    Context.Report({{"40 of 100 bytes"}, 40});
                    std::this_thread::sleep_for(5ms);
                }
                Received = Context.Stopped() ? 40 : 0; // 0: the Stop never came
            });
        } catch (const EAbort&) {
            Aborted = true;
        }
        QVERIFY(Checked);
        QCOMPARE(Aborted, CancelAfterStop);
        QCOMPARE(Received, 40); // the work ended normally either way
    }

    // --- Local file -------------------------------------------------------

    // The file-open dialog lists files without a full stop too, and takes
    // the chosen one's size.
    void localFileFromTheMenu() {
        test::TTempTree Tree;
        Tree.File("README", 123456);
        Tree.File("a.txt", 1);
        bool Checked = false;
        WhenShown<QFileDialog>({}, [&](QFileDialog& Dialog) {
            Checked = true;
            QCOMPARE(Dialog.fileMode(), QFileDialog::ExistingFile);
            QCOMPARE(Dialog.nameFilters(), QStringList{OpenFileFilter});
            auto* Types = Dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(Types);
            QCOMPARE(Types->currentText().trimmed(), QStringLiteral("All files (*.*)"));
            QVERIFY(Dialog.isSizeGripEnabled());

            auto* Name = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(Name);
            Dialog.setDirectory(Q(Tree.Root));  // as the user goes there
            QAbstractItemView* Files = nullptr; // the list or the detail view, as shown
            for (auto* View : Dialog.findChildren<QAbstractItemView*>()) {
                if (View->isVisible() && (View->objectName() == QLatin1String("listView") ||
                                          View->objectName() == QLatin1String("treeView"))) {
                    Files = View;
                }
            }
            QVERIFY(Files);
            const auto Listed = [Files](const QString& File) {
                const QModelIndex Root = Files->rootIndex();
                for (int Row = 0; Row < Files->model()->rowCount(Root); ++Row) {
                    if (Files->model()->index(Row, 0, Root).data().toString() == File) {
                        return true;
                    }
                }
                return false;
            };
            // The folder is read in the background.
            QTRY_VERIFY_WITH_TIMEOUT(Listed(QStringLiteral("a.txt")), test::UiTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(Listed(QStringLiteral("README")), test::UiTimeoutMs);

            TypeAndChoose(Dialog, QStringLiteral("README"), Q(Tree.Path("README")));
            QVERIFY2(!Dialog.isVisible(), "the file was not taken");
        });
        ChooseSizeCommand("miLocalFile");
        QVERIFY(Checked);
        VerifySizeInBytes(123456);
    }

    void localFileCancelChangesNothing() {
        WhenShown<QFileDialog>(
            {}, [](QFileDialog& Dialog) { QTest::keyClick(&Dialog, Qt::Key_Escape); });
        ChooseSizeCommand("miLocalFile");
        VerifySizeUnchanged();
    }

    // --- How the dialogs look -------------------------------------------

    void dialogsLookRight_data() {
        QTest::addColumn<QString>("Item");
        QTest::addColumn<QString>("Title");
        QTest::addColumn<QStringList>("TabOrder");
        QTest::newRow("directory")
            << "miDirectory"
            << "Directory size" << QStringList{"edtDirectory", "btnBrowse", "chkProcessVolume",
                                               "edtMask",      "btnOk",     "btnCancel"};
        QTest::newRow("volume") << "miVolume"
                                << "Volume size"
                                << QStringList{"cbVolumes", "btnRefresh", "ListView", "btnOk",
                                               "btnCancel"};
        QTest::newRow("remote file")
            << "miRemoteFile"
            << "Remote file size" << QStringList{"edtUrl", "btnOk", "btnCancel"};
    }
    void dialogsLookRight() {
        QFETCH(QString, Item);
        QFETCH(QString, Title);
        QFETCH(QStringList, TabOrder);
        OnNextDialog([&](TQtDialog& Dialog) {
            QCOMPARE(Dialog.windowTitle(), Title);
            // A fixed size, no minimise or maximise.
            QCOMPARE(Dialog.minimumSize(), Dialog.maximumSize());
            QCOMPARE(Dialog.size(), Dialog.minimumSize());
            QVERIFY(!(Dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
            QVERIFY(!(Dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
            QVERIFY(!(Dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
            // Centred on the main window.
            const QPoint Offset = Dialog.geometry().center() - Window().geometry().center();
            QVERIFY2(Offset.manhattanLength() <= 2,
                     qPrintable(QStringLiteral("off by %1,%2").arg(Offset.x()).arg(Offset.y())));

            // Every control inside the dialog, none over another, none
            // narrower or lower than its content needs.
            QList<QWidget*> Controls;
            for (const QString& Name : TabOrder) {
                Controls << In(Dialog, qPrintable(Name));
            }
            for (const char* Name : {"lblDirectory", "lblMask", "lblUrl"}) {
                if (auto* Label = Dialog.findChild<QWidget*>(QString::fromLatin1(Name))) {
                    Controls << Label;
                }
            }
            for (QWidget* Control : Controls) {
                const QString Name = Control->objectName();
                QVERIFY2(Control->isVisible(), qPrintable(Name));
                QVERIFY2(Dialog.rect().contains(Control->geometry()), qPrintable(Name));
                if (!qobject_cast<QTreeView*>(Control)) {
                    QVERIFY2(Control->width() >= Control->sizeHint().width() ||
                                 qobject_cast<QLineEdit*>(Control),
                             qPrintable(Name));
                    QVERIFY2(Control->height() >= Control->sizeHint().height(), qPrintable(Name));
                }
                for (QWidget* Other : Controls) {
                    QVERIFY2(Other == Control || !Other->geometry().intersects(Control->geometry()),
                             qPrintable(Name + QStringLiteral(" / ") + Other->objectName()));
                }
            }

            // Everything enabled, then Tab walks the controls in order.
            if (Item == QLatin1String("miDirectory")) {
                Type(In(Dialog, "edtDirectory"), QStringLiteral("/")); // a mount point
                QWidget* ProcessVolume = In(Dialog, "chkProcessVolume");
                QTest::mouseClick(ProcessVolume, Qt::LeftButton, Qt::KeyboardModifiers(),
                                  QPoint(5, ProcessVolume->height() / 2)); // on the box
                QVERIFY(In(Dialog, "edtMask")->isEnabled());
            } else if (Item == QLatin1String("miVolume")) {
                ClickRow(In<QTreeView>(Dialog, "ListView"), 0);
            } else {
                Type(In(Dialog, "edtUrl"), QStringLiteral("x"));
            }
            // The window manager activates a dialog that opens; offscreen,
            // the test does.
            Dialog.activateWindow();
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget*>(&Dialog),
                                      test::UiTimeoutMs);
            In(Dialog, qPrintable(TabOrder.first()))->setFocus();
            QStringList Visited{QApplication::focusWidget()->objectName()};
            for (int I = 1; I < TabOrder.size(); ++I) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                Visited << QApplication::focusWidget()->objectName();
            }
            QCOMPARE(Visited, TabOrder);
            // Esc cancels.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!Dialog.isVisible());
        });
        ChooseSizeCommand(qPrintable(Item));
        VerifySizeUnchanged();
    }
};

int main(int argc, char** argv) {
    // Qt's own file dialogs, which a test can drive, on every platform.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication Application(argc, argv);
    SizeSourcesTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "SizeSourcesTest.moc"
