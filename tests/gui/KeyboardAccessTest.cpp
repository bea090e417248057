// Keyboard and screen reader use of every window, on the program's own
// wiring: each window that the main window opens with one click or one menu
// command is walked widget by widget, so that a window added later is
// checked without a change here. Also F1, Alt and a letter in the main
// window, and the summary line that Ctrl+Shift+C and the result fields'
// menu copy.
#include "platform/qt/Zovorad.h"
#include "tests/gui/GuiTestSupport.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>

using namespace zovorad;
using test::FindIn;

namespace {

// The letter after a single '&' of a caption, upper case; none: '\0'.
QChar MnemonicOf(const QString& Caption) {
    for (int I = 0; I + 1 < Caption.size(); ++I) {
        if (Caption[I] == QLatin1Char('&')) {
            if (Caption[I + 1] != QLatin1Char('&')) {
                return Caption[I + 1].toUpper();
            }
            ++I; // "&&" shows one '&'
        }
    }
    return QChar();
}

QString WithoutMnemonic(QString Caption) {
    return Caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

QString Describe(const QWidget* Widget) {
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(Widget->metaObject()->className()), Widget->objectName());
}

// The widgets of Window that the user sees.
QList<QWidget*> ShownWidgets(QWidget& Window) {
    QList<QWidget*> Shown;
    for (QWidget* Widget : Window.findChildren<QWidget*>()) {
        if (Widget->isVisibleTo(&Window) && Widget->window() == &Window) {
            Shown << Widget;
        }
    }
    return Shown;
}

// The caption that a widget shows with its mnemonic, if it can have one.
QString CaptionOf(const QWidget* Widget) {
    if (auto* Label = qobject_cast<const QLabel*>(Widget)) {
        return Label->text();
    }
    if (auto* Button = qobject_cast<const QAbstractButton*>(Widget)) {
        return Button->text();
    }
    if (auto* Box = qobject_cast<const QGroupBox*>(Widget)) {
        return Box->title();
    }
    return {};
}

bool HasLetter(const QString& Text) {
    return std::any_of(Text.begin(), Text.end(), [](QChar C) { return C.isLetter(); });
}

// An editor that is part of a spin box or list: its owner speaks for it.
bool IsInnerEditor(const QWidget* Widget) {
    return qobject_cast<const QLineEdit*>(Widget) && Widget->parentWidget() &&
           (qobject_cast<const QAbstractSpinBox*>(Widget->parentWidget()) ||
            qobject_cast<const QComboBox*>(Widget->parentWidget()));
}

bool HasFocusIn(const QWidget* Widget) {
    const QWidget* Focus = QApplication::focusWidget();
    return Focus && (Focus == Widget || Widget->isAncestorOf(Focus));
}

Qt::Key KeyOf(QChar Letter) {
    return static_cast<Qt::Key>(Qt::Key_A + (Letter.unicode() - 'A'));
}

// Runs Action; when it opens a modal window, OnWindow gets that window once
// it shows, and the window is closed afterwards if it is still open.
void WithModalWindow(const std::function<void()>& Action,
                     const std::function<void(QWidget& Window)>& OnWindow) {
    QTimer Poll;
    Poll.setInterval(20);
    QObject::connect(&Poll, &QTimer::timeout, [&Poll, &OnWindow] {
        QWidget* Modal = QApplication::activeModalWidget();
        if (!Modal || !Modal->isVisible()) {
            return;
        }
        Poll.stop();
        if (QTest::qWaitForWindowExposed(Modal)) {
            OnWindow(*Modal);
        }
        if (Modal->isVisible()) {
            Modal->close(); // as the close box does
        }
    });
    Poll.start();
    Action();
    Poll.stop();
}

} // namespace

class KeyboardAccessTest : public test::TSessionTest {
    Q_OBJECT

private:
    // The message boxes are shown: they are windows the walk reaches.
    TQtMessageBoxes ShownBoxes;

    TZovoradOptions SessionOptions() override {
        TZovoradOptions Options;
        Options.Boxes = &ShownBoxes;
        return Options;
    }

    // Calls Check on the main window and on every window of the program that
    // one click of a button or one command of a menu button opens. The
    // platform's file dialogs are not the program's own and are skipped.
    QStringList ForEachWindow(const std::function<void(QWidget& Window)>& Check) {
        QStringList Seen{Window().windowTitle()};
        Check(Window());
        const auto OnWindow = [&](QWidget& Window) {
            if (qobject_cast<QFileDialog*>(&Window)) {
                return;
            }
            Seen << Window.windowTitle();
            Check(Window);
        };
        for (QAbstractButton* Button : Window().findChildren<QAbstractButton*>()) {
            auto* Tool = qobject_cast<QToolButton*>(Button);
            if (Tool && Tool->menu()) {
                QMenu* Menu = Tool->menu();
                // The menu decides which commands it offers as it opens.
                QMetaObject::invokeMethod(Menu, "aboutToShow");
                for (QAction* Action : Menu->actions()) {
                    if (!Action->isSeparator() && !Action->isCheckable() && Action->isEnabled() &&
                        Action->isVisible()) {
                        WithModalWindow([Action] { Action->trigger(); }, OnWindow);
                    }
                }
            } else if (Button->isEnabled()) {
                WithModalWindow([Button] { Button->click(); }, OnWindow);
            }
        }
        return Seen;
    }

    static void CheckMnemonics(QWidget& Window) {
        const QString Title = Window.windowTitle();
        std::map<QChar, QString> Owners;
        for (QWidget* Widget : ShownWidgets(Window)) {
            const QString Caption = CaptionOf(Widget);
            const QChar Letter = MnemonicOf(Caption);
            auto* Label = qobject_cast<QLabel*>(Widget);
            if (Label && !Label->buddy()) {
                // A label without a field to focus takes no key; an
                // underlined letter would promise one.
                QVERIFY2(Letter.isNull(), qPrintable(Title + ": " + Describe(Widget) +
                                                     " marks a letter but has no field"));
                continue;
            }
            const bool Button = qobject_cast<QAbstractButton*>(Widget) != nullptr;
            if ((Label || Button) && HasLetter(Caption)) {
                QVERIFY2(!Letter.isNull(),
                         qPrintable(Title + ": " + Describe(Widget) + " has no Alt letter"));
            }
            if (Letter.isNull()) {
                continue;
            }
            const auto [Owner, Inserted] = Owners.emplace(Letter, Describe(Widget));
            QVERIFY2(Inserted,
                     qPrintable(QStringLiteral("%1: Alt+%2 for both %3 and %4")
                                    .arg(Title, Letter, Owner->second, Describe(Widget))));
        }
        // Every field that takes typing is reached by its label's letter.
        for (QWidget* Widget : ShownWidgets(Window)) {
            const bool Typed = qobject_cast<QAbstractSpinBox*>(Widget) ||
                               (qobject_cast<QLineEdit*>(Widget) && !IsInnerEditor(Widget) &&
                                !static_cast<QLineEdit*>(Widget)->isReadOnly());
            if (!Typed) {
                continue;
            }
            bool Reached = false;
            for (QLabel* Label : Window.findChildren<QLabel*>()) {
                Reached =
                    Reached || (Label->buddy() == Widget && !MnemonicOf(Label->text()).isNull());
            }
            QVERIFY2(Reached, qPrintable(Title + ": no Alt letter reaches " + Describe(Widget)));
        }
    }

    // Alt and each label's letter put the focus into the label's field.
    static void CheckLabelsFocusTheirFields(QWidget& Window) {
        for (QLabel* Label : Window.findChildren<QLabel*>()) {
            QWidget* Field = Label->buddy();
            const QChar Letter = MnemonicOf(Label->text());
            if (!Field || Letter.isNull() || !Label->isVisibleTo(&Window) || !Field->isEnabled()) {
                continue;
            }
            Window.setFocus();
            QTest::keyClick(&Window, KeyOf(Letter), Qt::AltModifier);
            QVERIFY2(HasFocusIn(Field), qPrintable(Window.windowTitle() + ": Alt+" + Letter +
                                                   " did not focus " + Describe(Field)));
        }
    }

    static void CheckAccessibleNames(QWidget& Window) {
        const QString Title = Window.windowTitle();
        for (QWidget* Widget : ShownWidgets(Window)) {
            if (Widget->focusPolicy() == Qt::NoFocus || IsInnerEditor(Widget)) {
                continue;
            }
            QAccessibleInterface* Reader = QAccessible::queryAccessibleInterface(Widget);
            QVERIFY2(Reader, qPrintable(Title + ": " + Describe(Widget) + " is not accessible"));
            QVERIFY2(!Reader->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(Title + ": " + Describe(Widget) + " has no accessible name"));
        }
        // A field is called by its label, unless it has a name of its own.
        for (QLabel* Label : Window.findChildren<QLabel*>()) {
            QWidget* Field = Label->buddy();
            if (!Field || !Field->accessibleName().isEmpty()) {
                continue;
            }
            QAccessibleInterface* Reader = QAccessible::queryAccessibleInterface(Field);
            QCOMPARE(Reader->text(QAccessible::Name), WithoutMnemonic(Label->text()));
        }
    }

    // The main window in front with the focus in the control Name.
    void FocusIn(const char* Name) {
        Window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Window()));
        Find(Name)->setFocus();
        QTRY_VERIFY(HasFocusIn(Find(Name)));
    }

    // Types the example estimate: 4.7 GB at 100 Mbps and 95 %.
    void TypeExample() {
        test::ChooseIn(Window(), "cbSizeUnit", QStringLiteral("GB"));
        for (auto [Name, Keys] :
             {std::pair{"edtDataSize", "4.7"}, std::pair{"edtBandwidth", "100"}}) {
            QWidget* Field = Find(Name);
            Field->setFocus();
            QTest::keyClick(Field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(Field, QString::fromLatin1(Keys));
            QTest::keyClick(Field, Qt::Key_Tab);
        }
    }

    // Opens the context menu of a result field and lets Act use it.
    void WithResultMenu(const char* Field, const std::function<void(QMenu& Menu)>& Act) {
        auto* Edit = Find<QLineEdit>(Field);
        bool Shown = false;
        QTimer::singleShot(0, this, [&] {
            auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY2(Menu, "no context menu opened");
            Shown = true;
            Act(*Menu);
            if (Menu->isVisible()) {
                Menu->close();
            }
        });
        emit Edit->customContextMenuRequested(Edit->rect().center());
        QVERIFY(Shown);
    }

    static QAction* ActionTitled(QMenu& Menu, const QString& Text) {
        for (QAction* Action : Menu.actions()) {
            if (WithoutMnemonic(Action->text()).startsWith(Text)) {
                return Action;
            }
        }
        return nullptr;
    }

private slots:
    void init() {
        TSessionTest::init();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }

    // --- Every window -------------------------------------------------------

    void everyWindowHasAltLettersWithoutClashes() {
        const QStringList Seen = ForEachWindow([](QWidget& Window) { CheckMnemonics(Window); });
        // The walk reached the bottom row's boxes and the source dialogs.
        for (const char* Title : {"Help", "About", "Transfer time", "Bandwidth presets",
                                  "Network cards", "Remote file size", "Directory size"}) {
            QVERIFY2(Seen.contains(QString::fromLatin1(Title)), Title);
        }
    }

    void everyLabelsLetterFocusesItsField() {
        ForEachWindow([](QWidget& Window) { CheckLabelsFocusTheirFields(Window); });
    }

    void everyFocusableControlHasAnAccessibleName() {
        ForEachWindow([](QWidget& Window) { CheckAccessibleNames(Window); });
    }

    // The details part, once open, keeps the same rules.
    void detailsPartHasAltLettersNamesAndLabelsThatFocus() {
        QTest::mouseClick(Find("btnDetails"), Qt::LeftButton);
        QVERIFY(Find("pnlDetails")->isVisible());
        CheckMnemonics(Window());
        CheckLabelsFocusTheirFields(Window());
        CheckAccessibleNames(Window());
    }

    // --- The main window's keys ---------------------------------------------

    void altLetterFocusesTheMainWindowsFields_data() {
        QTest::addColumn<QChar>("Letter");
        QTest::addColumn<QString>("Field");
        QTest::newRow("data size") << QChar('D') << "edtDataSize";
        QTest::newRow("transfer speed") << QChar('T') << "edtTransferSpeed";
        QTest::newRow("bandwidth") << QChar('B') << "edtBandwidth";
        QTest::newRow("efficiency") << QChar('N') << "edtNetworkEfficiency";
        QTest::newRow("actual speed") << QChar('S') << "edtActualSpeed";
        QTest::newRow("length") << QChar('L') << "edtContentLength";
    }

    void altLetterFocusesTheMainWindowsFields() {
        QFETCH(QChar, Letter);
        QFETCH(QString, Field);
        Find("btnClear")->setFocus();
        QTest::keyClick(&Window(), KeyOf(Letter), Qt::AltModifier);
        QVERIFY(HasFocusIn(FindIn(Window(), Field)));
    }

    void f1OpensHelpFromAnyField() {
        for (const char* Field : {"edtDataSize", "edtNetworkEfficiency", "edtEstimatedTime"}) {
            FocusIn(Field);
            QString Title;
            QString Text;
            WithModalWindow([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1); },
                            [&](QWidget& Window) {
                                Title = Window.windowTitle();
                                if (auto* Box = qobject_cast<QMessageBox*>(&Window)) {
                                    Text = Box->text();
                                }
                            });
            QCOMPARE(Title, QStringLiteral("Help"));
            QVERIFY2(Text.startsWith(QStringLiteral("Zovorad estimates how long")), qPrintable(Text));
        }
    }

    // --- The summary line ---------------------------------------------------

    void ctrlShiftCCopiesTheSummaryLine() {
        TypeExample();
        const QString Expected = QStringLiteral(
            "4.70 GB at 100.000 Mbps, 95 % efficiency: 11.88 MB/s, 6 minutes, 45 seconds");
        for (const char* Focus : {"edtDataSize", "edtEstimatedTime", "btnClear"}) {
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            FocusIn(Focus);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_C,
                            Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(QGuiApplication::clipboard()->text(), Expected);
        }
    }

    // With the details counting, the line says why the ETA is what it is.
    void theSummaryLineCarriesTheDetails() {
        TypeExample();
        QTest::mouseClick(Find("btnDetails"), Qt::LeftButton);
        Choose("cbTransferMethod", QStringLiteral("HTTP, a connection per file"));
        Type("edtFiles", QStringLiteral("10000"));
        Type("edtRoundTrip", QStringLiteral("50"));
        FocusIn("edtDataSize");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C,
                        Qt::ControlModifier | Qt::ShiftModifier);
        const QString Copied = QGuiApplication::clipboard()->text();
        QVERIFY2(Copied.startsWith(QStringLiteral(
                     "4.70 GB at 100.000 Mbps, 95 % efficiency, 10,000 files, 50 ms round trip, "
                     "HTTP, a connection per file: 11.88 MB/s, ")),
                 qPrintable(Copied));
        QVERIFY2(Copied.contains(QStringLiteral(" (Data: ")) &&
                     Copied.contains(QStringLiteral("; files: ")),
                 qPrintable(Copied));
    }

    void withoutAResultNothingIsCopied() {
        FocusIn("edtDataSize");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        WithResultMenu("edtEstimatedTime", [](QMenu& Menu) {
            QAction* Summary = ActionTitled(Menu, QStringLiteral("Copy summary"));
            QVERIFY(Summary);
            QVERIFY(!Summary->isEnabled());
        });
    }

    void resultMenusOfferTheSummaryBesideTheirOwnCopy_data() {
        QTest::addColumn<QString>("Field");
        for (const char* Field : {"edtActualSpeed", "edtContentLength", "edtEstimatedTime"}) {
            QTest::newRow(Field) << Field;
        }
    }

    void resultMenusOfferTheSummaryBesideTheirOwnCopy() {
        QFETCH(QString, Field);
        TypeExample();
        WithResultMenu(Field.toLatin1().constData(), [](QMenu& Menu) {
            QVERIFY2(ActionTitled(Menu, QStringLiteral("Copy")), "the ordinary Copy is gone");
            QAction* Summary = ActionTitled(Menu, QStringLiteral("Copy summary"));
            QVERIFY(Summary && Summary->isEnabled());
            QCOMPARE(Summary->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
            Summary->trigger();
        });
        QCOMPARE(
            QGuiApplication::clipboard()->text(),
            QStringLiteral(
                "4.70 GB at 100.000 Mbps, 95 % efficiency: 11.88 MB/s, 6 minutes, 45 seconds"));
    }
};

QTEST_MAIN(KeyboardAccessTest)
#include "KeyboardAccessTest.moc"
