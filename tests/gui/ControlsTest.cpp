// The Qt bindings of the control models, the modal host and the message
// boxes, on small models of the tests' own.
#include "platform/qt/QtMessageBoxes.h"
#include "platform/qt/QtModalHost.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/ListViewSupport.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>

using namespace zovorad;

namespace {

// A dialog with a name field and OK and Cancel buttons.
class TNameDialog : public TForm {
public:
    // The names matter beyond display: binding copies a model's Name to its widget's object name,
    // and the tests find the widgets by those names. Each button is given the form itself, and its
    // ModalResult is what the form ends with once the button is clicked.
    explicit TNameDialog(IModalHost& Host) : TForm(Host), btnOk(this), btnCancel(this) {
        Caption = "Name";
        edtName.Name = "edtName";
        btnOk.Name = "btnOk";
        btnOk.Caption = "OK";
        btnOk.Default = true;
        btnOk.ModalResult = TModalResult::Ok;
        btnCancel.Name = "btnCancel";
        btnCancel.Caption = "Cancel";
        btnCancel.Cancel = true;
        btnCancel.ModalResult = TModalResult::Cancel;
        // Counting the clicks lets closingRules tell Esc, which goes through this button, from the
        // close box, which ends the dialog without it.
        btnCancel.OnClick = [this] { ++CancelClicks; };
    }
    TEdit edtName;
    TButton btnOk;
    TButton btnCancel;
    int CancelClicks = 0;
};

// A form for which init() registers no view, so that Execute() has nothing to build a dialog from.
class TUnknownDialog : public TForm {
public:
    using TForm::TForm;
};

} // namespace

// Qt Test runs the private slots as tests, calls init() before each of them and again before each
// data row, and takes the rows from the slot of the same name ending in _data. Tests that open a
// dialog call WhileOpen first and Execute() after it, because Execute() returns only when the
// dialog has closed.
class ControlsTest : public QObject {
    Q_OBJECT

private:
    // Records the messages instead of showing them, so that no test waits for someone to close a
    // box. Declared before Host, which is built with it, and so destroyed after Host.
    test::TRecordingMessageBoxes Boxes;
    std::unique_ptr<TQtModalHost> Host;

    // Runs Action on the dialog once its modal loop runs; the dialog is
    // closed as a failure if the action leaves it open too long.
    void WhileOpen(std::function<void(TQtDialog&)> Action) {
        // Action is captured by value because WhileOpen has returned long before the dialog is
        // built. The zero timer fires only when events are processed, that is, inside the dialog's
        // modal loop. With the dialog as context object, neither timer can fire after the dialog
        // is destroyed, which keeps the captured reference valid.
        Host->OnDialogBuilt = [Action](TQtDialog& Dialog) {
            QTimer::singleShot(0, &Dialog, [&Dialog, Action] { Action(Dialog); });
            // Ends the modal loop so that a stuck dialog cannot hang the whole run. This also
            // covers a failed check inside Action, which returns from the lambda before anything
            // has closed the dialog.
            QTimer::singleShot(test::UiTimeoutMs, &Dialog, [&Dialog] {
                qWarning("dialog left open");
                Dialog.done(QDialog::Rejected);
            });
        };
    }

private slots:
    void init() {
        // The same test object serves all tests, so messages left by the one before would upset
        // the counts.
        Boxes.Messages.clear();
        // A new host also drops the OnDialogBuilt hook of the previous test, whose lambda may
        // refer to locals that are gone.
        Host = std::make_unique<TQtModalHost>(Boxes);
        // Ties the form's type to the function that fills its dialog. Execute() on a TNameDialog
        // runs this with the form and an empty dialog; the widgets are children of the dialog and
        // are deleted with it.
        Host->Register<TNameDialog>([](TNameDialog& Form, TQtDialog& Dialog) {
            auto* Layout = new QVBoxLayout(&Dialog);
            auto* Name = new QLineEdit(&Dialog);
            Dialog.Binder().Bind(Form.edtName, Name);
            auto* Ok = new QPushButton(&Dialog);
            Dialog.Binder().Bind(Form.btnOk, Ok);
            auto* Cancel = new QPushButton(&Dialog);
            Dialog.Binder().Bind(Form.btnCancel, Cancel);
            Layout->addWidget(Name);
            Layout->addWidget(Ok);
            Layout->addWidget(Cancel);
        });
    }

    // --- Binder -------------------------------------------------------------

    void failureOfAHandlerShowsTheErrorBoxAndGoesOn() {
        // Declared before the model and the button, the binder is destroyed after both.
        TQtBinder Binder(Boxes);
        TButton Model;
        Model.Name = "btnGo";
        Model.Caption = "Go";
        int Clicks = 0;
        Model.OnClick = [&] {
            ++Clicks;
            // An exception must not pass through Qt's event handling, so the binding has to catch
            // it. The box shows its text with a full stop added: "Disk not ready" becomes "Disk
            // not ready."
            throw std::runtime_error("Disk not ready");
        };
        QPushButton Button;
        Binder.Bind(Model, &Button);
        QCOMPARE(Button.objectName(), QStringLiteral("btnGo"));
        QCOMPARE(Button.text(), QStringLiteral("Go"));

        // The second click shows that a failure does not disconnect the handler: two clicks give
        // two calls and two messages.
        QTest::mouseClick(&Button, Qt::LeftButton);
        QTest::mouseClick(&Button, Qt::LeftButton);
        QCOMPARE(Clicks, 2);
        QCOMPARE(Boxes.Messages.size(), std::size_t(2));
        QCOMPARE(Boxes.Messages[0].Text, std::string("Disk not ready."));
        QCOMPARE(Boxes.Messages[0].Caption, std::string("Zovorad"));
        QVERIFY(Boxes.Messages[0].Icon == TMsgIcon::Error);

        // A silent abort shows nothing.
        Model.OnClick = [] { throw EAbort(); };
        // The handler was replaced after Bind, and the click reaches the new one, so the binding
        // looks up OnClick at the time of the click. The count stays at the two messages from
        // before.
        QTest::mouseClick(&Button, Qt::LeftButton);
        QCOMPARE(Boxes.Messages.size(), std::size_t(2));
    }

    void widgetsFollowTheirModels() {
        TQtBinder Binder(Boxes);
        TLocaleSeparators Locale;
        TNumericField Field(Locale, TValueKind::Real, 2);
        TQtNumericEdit Edit;
        Binder.Bind(Field, &Edit);
        // The field was made with two decimals, so 12.345 is drawn as 12.35.
        Field.SetValue(12.345L);
        QCOMPARE(Edit.text(), QStringLiteral("12.35"));
        Field.SetHint("Size");
        QCOMPARE(Edit.toolTip(), QStringLiteral("Size"));
        Field.SetEnabled(false);
        QVERIFY(!Edit.isEnabled());
        Field.SetVisible(false);
        QVERIFY(Edit.isHidden());

        TResultField Result;
        QLineEdit ResultEdit;
        Binder.Bind(Result, &ResultEdit);
        QVERIFY(ResultEdit.isReadOnly());
        // A result field keeps its hint to itself until ShowHint is set. ShowHint is a plain
        // member, so the tooltip is looked at only after the next SetHint.
        Result.SetHint("not shown");
        QVERIFY(ResultEdit.toolTip().isEmpty());
        Result.ShowHint = true;
        Result.SetHint("shown");
        QCOMPARE(ResultEdit.toolTip(), QStringLiteral("shown"));

        // A model that outlives its widget redraws nothing.
        auto Gone = std::make_unique<QLineEdit>();
        TEdit Text;
        Binder.Bind(Text, Gone.get());
        // Destroys the widget while the binder and the model live on. The SetText that follows
        // must notice this and not write through the old pointer.
        Gone.reset();
        Text.SetText("still fine");
    }

    // A result field is drawn on the window's colour of the palette in
    // force, also after a dark palette replaces a light one, so that its
    // text (which turns light) stays readable.
    void resultFieldsFollowThePalette() {
        TQtBinder Binder(Boxes);
        QWidget Window;
        TResultField Model;
        Model.Name = "edtResult";
        Model.SetText("11.93 MB/s");
        // A child of Window, so that it inherits the palette set on the window later. The window
        // also owns it.
        auto* Field = new QLineEdit(&Window);
        Binder.Bind(Model, Field);
        // Compares with the window's palette as it is at the time of the call, so the same check
        // serves both palettes; When names the palette in a failure message. A failed check leaves
        // only the lambda, and the test goes on.
        const auto Check = [&](const char* When) {
            const QPalette& P = Field->palette();
            QVERIFY2(P.color(QPalette::Base) == Window.palette().color(QPalette::Window), When);
            QVERIFY2(P.color(QPalette::Text) == Window.palette().color(QPalette::Text), When);
        };
        Check("light");
        QPalette Dark;
        Dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
        // Base differs from Window here on purpose: if both were the same, a field drawn on the
        // ordinary input colour would pass too.
        Dark.setColor(QPalette::Base, QColor(0x19, 0x19, 0x19));
        Dark.setColor(QPalette::Text, Qt::white);
        Dark.setColor(QPalette::WindowText, Qt::white);
        // Reaches the field through inheritance. The field's own Base colour has to be worked out
        // again at this point, or it would keep the light one under light text.
        Window.setPalette(Dark);
        Check("dark");
        // Pins the colour itself: 0x35 is the dark palette's Window, while its Base would give
        // 0x19.
        QCOMPARE(Field->palette().color(QPalette::Base), QColor(0x35, 0x35, 0x35));
    }

    void separatorOfTheUserLocale() {
        TQtBinder Binder(Boxes);
        TLocaleSeparators Locale{",", "\u00a0"};
        TNumericField Field(Locale, TValueKind::Real, 2);
        TQtNumericEdit Edit;
        Binder.Bind(Field, &Edit);
        Edit.setFocus();
        // Selects what the field holds, so that the typed text replaces it.
        QTest::keyClick(&Edit, Qt::Key_A, Qt::ControlModifier);
        // A dot is typed although the locale's decimal mark is a comma. It still counts as the
        // decimal mark, and the model has the value 1.5 before the entry is finished.
        QTest::keyClicks(&Edit, QStringLiteral("1.5"));
        QCOMPARE(Field.Value(), 1.5L);
        // Return finishes the entry, and only then is the text redrawn in the locale's form with
        // two decimals: "1,50".
        QTest::keyClick(&Edit, Qt::Key_Return);
        QCOMPARE(Edit.text(), QStringLiteral("1,50"));
    }

    void listChoiceRaisesTheEventAndCodeDoesNot() {
        TQtBinder Binder(Boxes);
        TComboBox Model;
        Model.AddItem("bps");
        Model.AddItem("Kbps");
        Model.AddItem("Mbps");
        int Changes = 0;
        Model.OnChange = [&] { ++Changes; };
        QComboBox List;
        Binder.Bind(Model, &List);
        QCOMPARE(List.count(), 3);
        // A choice made by code moves the list, but the list's own change signal must not come
        // back as a user's choice, so Changes stays 0.
        Model.SetItemIndex(2);
        QCOMPARE(List.currentIndex(), 2);
        QCOMPARE(Changes, 0);
        List.setFocus();
        // The key moves the choice from 2 to 1 as a user would, which updates the model and raises
        // OnChange once.
        QTest::keyClick(&List, Qt::Key_Up);
        QCOMPARE(Model.ItemIndex(), 1);
        QCOMPARE(Changes, 1);
        Model.ClearItems();
        QCOMPARE(List.count(), 0);
    }

    void checkBoxToggleReachesTheModelOnce() {
        TQtBinder Binder(Boxes);
        TCheckBox Model;
        Model.Caption = "Recursive";
        int Clicks = 0;
        Model.OnClick = [&] { ++Clicks; };
        QCheckBox Box;
        Binder.Bind(Model, &Box);
        QTest::mouseClick(&Box, Qt::LeftButton);
        QVERIFY(Model.Checked());
        QVERIFY(Box.isChecked());
        QCOMPARE(Clicks, 1);
        // Redraws the box without counting as a click; Clicks stays at 1.
        Model.SetChecked(false);
        QVERIFY(!Box.isChecked());
        QCOMPARE(Clicks, 1);
    }

    void menuShowsWhatThePopupRuleLeaves() {
        TQtBinder Binder(Boxes);
        // The menu keeps pointers to these items, so they are declared before it and outlive it.
        TMenuItem First, Separator1, Middle, Separator2, Option;
        First.Name = "miFirst";
        First.Caption = "First";
        Separator1.Caption = "-";
        Middle.Caption = "Middle";
        Separator2.Caption = "-";
        Option.Name = "miOption";
        Option.Caption = "Option";
        Option.AutoCheck = true;
        int OptionClicks = 0;
        Option.OnClick = [&] { ++OptionClicks; };
        TPopupMenu Model;
        Model.Items = {&First, &Separator1, &Middle, &Separator2, &Option};
        // Runs when the menu is about to show, so the hidden item must already be missing from the
        // menu that appears.
        Model.OnPopup = [&] { First.SetVisible(false); };

        QMenu Menu;
        Binder.Bind(Model, &Menu);
        // popup() returns at once, unlike exec(), so the test can look at the open menu.
        Menu.popup(QPoint(0, 0));
        QStringList Shown;
        for (QAction* Action : Menu.actions()) {
            if (Action->isVisible()) {
                Shown << (Action->isSeparator() ? QStringLiteral("-") : Action->text());
            }
        }
        // With First hidden, Separator1 would stand at the top with nothing above it, so it goes
        // too. Separator2 stays because it still divides Middle from Option.
        QCOMPARE(Shown, QStringList({"Middle", "-", "Option"}));
        auto* OptionAction = Menu.findChild<QAction*>("miOption");
        QVERIFY(OptionAction->isCheckable() && !OptionAction->isChecked());
        Menu.hide();
        // AutoCheck turns the mark on in the model and in the action, and the handler runs once
        // for it.
        OptionAction->trigger();
        QVERIFY(Option.Checked());
        QVERIFY(OptionAction->isChecked());
        QCOMPARE(OptionClicks, 1);
    }

    void listViewGroupsSelectionAndDoubleClick() {
        TQtBinder Binder(Boxes);
        TListView Model;
        Model.Columns = {{"Name", 120, false}, {"Size", 80, true}};
        Model.Groups = {{1, "Local disks", "", true}, {2, "Network", "", true}};
        // The rows get the indexes 0 (C:), 1 (D:) and 2 (N:). They count through the whole list
        // and not within a group, so N: is item 2 although it is the first row of its group.
        for (auto [Caption, Size, Group] :
             {std::tuple{"C:", "10 GB", 1}, std::tuple{"D:", "20 GB", 1},
              std::tuple{"N:", "1 TB", 2}}) {
            TListItem& Item = Model.Add();
            Item.Caption = Caption;
            Item.SubItems = {Size};
            Item.GroupID = Group;
        }
        std::vector<std::pair<std::string, bool>> Selections;
        Model.OnSelectItem = [&](TListItem& Item, bool Selected) {
            Selections.emplace_back(Item.Caption, Selected);
        };
        int DoubleClicks = 0;
        Model.OnDblClick = [&] { ++DoubleClicks; };

        QTreeView Tree;
        Binder.Bind(Model, &Tree);
        using test::ChildRow;
        using test::TopRow;
        QCOMPARE(test::TopRowCount(&Tree), 2);
        QCOMPARE(test::CellText(TopRow(&Tree, 0)), QStringLiteral("Local disks"));
        QCOMPARE(test::ChildCount(TopRow(&Tree, 0)), 2);
        QCOMPARE(test::CellText(ChildRow(TopRow(&Tree, 1), 0), 1), QStringLiteral("1 TB"));
        QVERIFY(Tree.isExpanded(TopRow(&Tree, 0)));

        // Collapsed so that the selection of D: below has to work in a closed group as well.
        Tree.setExpanded(TopRow(&Tree, 0), false);
        Tree.setCurrentIndex(ChildRow(TopRow(&Tree, 1), 0));
        QCOMPARE(Model.ItemIndex(), 2);
        Tree.setCurrentIndex(ChildRow(TopRow(&Tree, 0), 1));
        QCOMPARE(Model.ItemIndex(), 1);
        // The old row is reported as deselected before the new one as selected. The first
        // selection has no row to deselect, which makes three events for two choices.
        const std::vector<std::pair<std::string, bool>> Expected = {
            {"N:", true}, {"N:", false}, {"D:", true}};
        QVERIFY(Selections == Expected);

        emit Tree.doubleClicked(ChildRow(TopRow(&Tree, 0), 1));
        emit Tree.doubleClicked(TopRow(&Tree, 1)); // a group header
        // Only the double click on the item row counts; the one on the header does not.
        QCOMPARE(DoubleClicks, 1);

        // A selection from code selects the row (opening its group); a
        // changed row rebuilds the list and keeps a collapsed group collapsed.
        Model.SetItemIndex(0);
        QCOMPARE(test::CellText(Tree.currentIndex()), QStringLiteral("C:"));
        QVERIFY(Tree.isExpanded(TopRow(&Tree, 0)));
        Tree.setExpanded(TopRow(&Tree, 1), false);
        Model.Item(2).SubItems = {"2 TB"};
        // Writing to an item directly tells the view nothing; this call makes it read the rows
        // again.
        Model.ItemsChanged();
        QCOMPARE(test::CellText(ChildRow(TopRow(&Tree, 1), 0), 1), QStringLiteral("2 TB"));
        QVERIFY(!Tree.isExpanded(TopRow(&Tree, 1)));
        QCOMPARE(test::CellText(Tree.currentIndex()), QStringLiteral("C:"));
        // Neither the selection from code nor the rebuild raised OnSelectItem: there are still
        // three events.
        QCOMPARE(Selections.size(), Expected.size());
    }

    // --- Modal host -----------------------------------------------------------

    void closingRules_data() {
        // QTEST looks up the expected values by these column names, so they must match the names
        // used in closingRules.
        QTest::addColumn<QString>("How");
        QTest::addColumn<bool>("Executed");
        QTest::addColumn<int>("CancelClicks");
        QTest::newRow("Enter clicks the default button") << "enter" << true << 0;
        QTest::newRow("OK button") << "ok" << true << 0;
        QTest::newRow("Esc clicks the cancel button") << "escape" << false << 1;
        QTest::newRow("close box cancels without a click") << "close" << false << 0;
    }

    void closingRules() {
        QFETCH(QString, How);
        TNameDialog Form(*Host);
        WhileOpen([How](TQtDialog& Dialog) {
            QCOMPARE(Dialog.windowTitle(), QStringLiteral("Name"));
            auto* Name = Dialog.findChild<QLineEdit*>("edtName");
            // Typed in each case, so that the check after Execute() shows the text reaches the
            // model even when the dialog is cancelled.
            QTest::keyClicks(Name, QStringLiteral("abc"));
            if (How == QLatin1String("enter")) {
                QTest::keyClick(Name, Qt::Key_Return);
            } else if (How == QLatin1String("ok")) {
                QTest::mouseClick(Dialog.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
            } else if (How == QLatin1String("escape")) {
                QTest::keyClick(Name, Qt::Key_Escape);
            } else {
                Dialog.close();
            }
        });
        QTEST(Form.Execute(), "Executed");
        QTEST(Form.CancelClicks, "CancelClicks");
        QCOMPARE(Form.edtName.Text(), std::string("abc"));
        QVERIFY(Boxes.Messages.empty());
    }

    void failingOkStillClosesWithItsResult() {
        TNameDialog Form(*Host);
        // The button keeps its ModalResult of Ok, so the dialog closes with it even though the
        // handler fails; the message is shown all the same.
        Form.btnOk.OnClick = [] { throw std::runtime_error("Cannot save"); };
        WhileOpen([](TQtDialog& Dialog) {
            QTest::mouseClick(Dialog.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
        });
        QVERIFY(Form.Execute());
        QCOMPARE(Boxes.Messages.size(), std::size_t(1));
        QCOMPARE(Boxes.Messages[0].Text, std::string("Cannot save."));
    }

    void okWithoutResultClosesOnlyOnSuccess() {
        TNameDialog Form(*Host);
        // Without a result of its own the button closes nothing. The handler sets the form's
        // result as its last step, so an exception before that leaves the dialog open.
        Form.btnOk.ModalResult = TModalResult::None;
        Form.btnOk.OnClick = [&Form] {
            if (Form.edtName.Text().empty()) {
                throw std::runtime_error("Type a name");
            }
            Form.ModalResult = TModalResult::Ok;
        };
        bool OpenAfterFailure = false;
        WhileOpen([&OpenAfterFailure](TQtDialog& Dialog) {
            auto* Ok = Dialog.findChild<QPushButton*>("btnOk");
            QTest::mouseClick(Ok, Qt::LeftButton);
            // Read inside the loop, since the dialog has closed by the time Execute() returns. The
            // second click, with "x" typed, then passes the handler's test and ends the loop.
            OpenAfterFailure = Dialog.isVisible();
            QTest::keyClicks(Dialog.findChild<QLineEdit*>("edtName"), QStringLiteral("x"));
            QTest::mouseClick(Ok, Qt::LeftButton);
        });
        QVERIFY(Form.Execute());
        QVERIFY(OpenAfterFailure);
        QCOMPARE(Boxes.Messages.size(), std::size_t(1));
        QCOMPARE(Boxes.Messages[0].Text, std::string("Type a name."));
    }

    void formWithoutViewIsAnError() {
        TUnknownDialog Form(*Host);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, Form.Execute());
    }

    // --- Message boxes ----------------------------------------------------------

    void messageBoxes_data() {
        QTest::addColumn<bool>("Information");
        QTest::newRow("error box") << false;
        QTest::newRow("information dialog") << true;
    }

    void messageBoxes() {
        QFETCH(bool, Information);
        TQtMessageBoxes Real;
        QString Title, Text, Button;
        QMessageBox::Icon Icon = QMessageBox::NoIcon;
        int Buttons = 0;
        // Set up before the box is opened, because the call that opens it blocks. The timer runs
        // in the box's own loop, copies out what the checks need while the box exists, and clicks
        // its button so that the call returns.
        QTimer::singleShot(0, [&] {
            auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(Box);
            Title = Box->windowTitle();
            Text = Box->text();
            Icon = Box->icon();
            Buttons = static_cast<int>(Box->buttons().size());
            Button = Box->buttons().value(0)->text();
            Box->buttons().value(0)->click();
        });
        if (Information) {
            Real.ShowInformation("About", "Zovorad\r\nVersion 1.2", "Close");
            QCOMPARE(Title, QStringLiteral("About"));
            // The line break "\r\n" reaches the box as a plain "\n".
            QCOMPARE(Text, QStringLiteral("Zovorad\nVersion 1.2"));
            QCOMPARE(Button, QStringLiteral("Close"));
            QCOMPARE(Icon, QMessageBox::NoIcon); // the application's picture instead
        } else {
            Real.MessageBox("Range error occurs.", "Zovorad", TMsgIcon::Error);
            QCOMPARE(Title, QStringLiteral("Zovorad"));
            QCOMPARE(Text, QStringLiteral("Range error occurs."));
            QCOMPARE(Icon, QMessageBox::Critical);
        }
        QCOMPARE(Buttons, 1);
    }

    void localeSeparators() {
        // SystemLocaleSeparators() follows Qt's default locale, so the default is set before each
        // call.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TLocaleSeparators German = SystemLocaleSeparators();
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        TLocaleSeparators French = SystemLocaleSeparators();
        // Set before the checks, since a failed check leaves the function at once and would
        // otherwise leave the French locale in force for what runs later.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(German.Decimal, std::string(","));
        QCOMPARE(German.Thousands, std::string("."));
        QCOMPARE(French.Decimal, std::string(","));
        // A narrow no-break space, as UTF-8.
        QCOMPARE(French.Thousands, std::string("\u202f"));
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so the moc output has
// to be included after it.
QTEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
