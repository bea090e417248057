// The main window and every dialog of the program show their forms'
// controls, each as a widget named after it, and no named widget that the
// form does not list: a control declared in a model is never left out of
// its window. So do the progress and measuring windows.
#include "core/Errors.h"
#include "platform/qt/Zovorad.h"
#include "speedsources/MeasureDlg.h"
#include "tests/forms/WorkFakes.h"
#include "tests/gui/DialogScripts.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <set>
#include <typeindex>

using namespace zovorad;
using namespace zovorad::test;

namespace {

// The names of the objects in Dialog that the binder named: its widgets,
// timers and menu actions, without the toolkit's own ("qt_...").
QSet<QString> NamedObjects(QObject& Dialog) {
    QSet<QString> Names;
    for (QObject* Child : Dialog.findChildren<QObject*>()) {
        const QString Name = Child->objectName();
        if (!Name.isEmpty() && !Name.startsWith(QLatin1String("qt_"))) {
            Names.insert(Name);
        }
    }
    return Names;
}

// Window shows a widget named after each of Form's controls, and no named
// object that Form does not list but those of Own.
void ShowsExactlyItsControls(QWidget& Window, const TForm& Form, const QSet<QString>& Own = {}) {
    QSet<QString> Listed = Own;
    for (const TControl* Control : Form.Controls()) {
        Listed.insert(QString::fromStdString(Control->Name));
    }
    const QSet<QString> Named = NamedObjects(Window);
    for (const QString& Name : Listed) {
        QVERIFY2(Named.contains(Name), qPrintable(Window.windowTitle() + ": no " + Name));
    }
    for (const QString& Name : Named) {
        QVERIFY2(Listed.contains(Name),
                 qPrintable(Window.windowTitle() + ": " + Name + " is not listed"));
    }
}

} // namespace

class FormViewsTest : public QObject {
    Q_OBJECT

private:
    test::TIsolatedSettings Settings;

private slots:
    void everyDialogShowsExactlyItsFormsControls() {
        test::TRecordingMessageBoxes Boxes;
        TZovoradOptions Options;
        Options.Boxes = &Boxes;
        Options.Locale = TLocaleSeparators{};
        TZovorad Program{Options};
        Program.Window().show();
        // The main window, with the action of its own that its result
        // fields' menus and Ctrl+Shift+C share.
        ShowsExactlyItsControls(Program.Window(), Program.Form(),
                                {QStringLiteral("actCopySummary")});
        std::set<std::type_index> Shown;
        Program.Host().OnDialogBuilt = [&](TQtDialog& Dialog) {
            TForm& Form = Dialog.Form();
            Shown.insert(std::type_index(typeid(Form)));
            ShowsExactlyItsControls(Dialog, Form);
            Form.ModalResult = TModalResult::Cancel;
        };
        // Every command that opens a dialog.
        for (const auto& [Button, Item] : {std::pair{"btnDataSize", "miDirectory"},
                                           {"btnDataSize", "miVolume"},
                                           {"btnDataSize", "miRemoteFile"},
                                           {"btnTransferCalc", "miTimetoSpeed"},
                                           {"btnPresets", "miPresets"},
                                           {"btnPresets", "miAdapters"},
                                           {"btnPresets", "miMeasureSpeed"},
                                           {"btnEfficiency", "miProtocolOverhead"}}) {
            ChooseMenuItem(Program.Window(), Button, Item);
        }
        FindIn<QAbstractButton>(Program.Window(), QStringLiteral("btnMeasureRoundTrip"))->click();
        QCOMPARE(Shown.size(), std::size_t{9});
        QVERIFY(Boxes.Messages.empty());
    }

    // The windows of long work too: the progress window (with rows and
    // Stop) and the measuring window.
    void everyWorkWindowShowsExactlyItsFormsControls() {
        TQtWorkerOptions Options;
        Options.ShowDelay = std::chrono::milliseconds(0);
        TQtWorker Worker(Options);
        QStringList Shown;
        Worker.OnWindowShown = [&](TQtDialog& Window) {
            Shown << Window.objectName();
            ShowsExactlyItsControls(Window, Window.Form());
            QTest::keyClick(&Window, Qt::Key_Escape);
        };
        const TWorkView Progress = test::RowsView();
        TSteadyClock Clock;
        TRateMeter Meter(Clock);
        QVERIFY_THROWS_EXCEPTION(EAbort, Worker.Run(Progress, test::WaitUntilCancelled));
        QVERIFY_THROWS_EXCEPTION(EAbort, Worker.Run(TMeasureView(Meter), test::WaitUntilCancelled));
        QCOMPARE(Shown, (QStringList{"ProgressDialog", "MeasureWindow"}));
    }
};

QTEST_MAIN(FormViewsTest)
#include "FormViewsTest.moc"
