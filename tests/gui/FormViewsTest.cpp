// Every dialog of the program shows its form's controls, each as a widget
// named after it, and no named widget that its form does not list: a
// control declared in a model is never left out of its window.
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

// Dialog has a widget of every control of Form, and nothing unlisted.
void CheckNames(QDialog& Dialog, const TForm& Form) {
    QSet<QString> Listed;
    for (const TControl* Control : Form.Controls()) {
        Listed.insert(QString::fromStdString(Control->Name));
    }
    const QSet<QString> Named = NamedObjects(Dialog);
    for (const QString& Name : Listed) {
        QVERIFY2(Named.contains(Name), qPrintable(Dialog.windowTitle() + ": no " + Name));
    }
    for (const QString& Name : Named) {
        QVERIFY2(Listed.contains(Name),
                 qPrintable(Dialog.windowTitle() + ": " + Name + " is not listed"));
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
        std::set<std::type_index> Shown;
        Program.Host().OnDialogBuilt = [&](TQtDialog& Dialog) {
            TForm& Form = Dialog.Form();
            Shown.insert(std::type_index(typeid(Form)));
            CheckNames(Dialog, Form);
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
            CheckNames(Window, Window.Form());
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
