// Shared by the GUI tests: finding, reading and choosing in widgets as a
// user does, and the fixture of the tests of the main window.
#pragma once

#include "platform/qt/MainWindow.h"
#include "platform/qt/QtModalHost.h"
#include "platform/qt/Zovorad.h"
#include "tests/support/TestSupport.h"
#include "window/EstimatorForm.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <memory>

namespace zovorad::test {

// How long a test waits for a state it needs (a window shown or active, a
// list filled, a label updated): generous, since a busy machine may take
// seconds, while a passing test waits only as long as the state takes.
inline constexpr int UiTimeoutMs = 20000;

// Keeps the configuration that the program reads and writes in a directory
// of its own for the life of the test program, away from the user's files
// and from other test programs running at the same time.
class TIsolatedSettings {
public:
    TIsolatedSettings() {
        QStandardPaths::setTestModeEnabled(true);
        if (!FDir.isValid()) {
            qFatal("no temporary directory for the settings");
        }
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir.path());
    }
    QString Path() const { return FDir.path(); }
    // Forgets every choice stored so far: the next window starts up as on
    // a machine where the program never ran.
    void Reset() {
        QDir Dir(FDir.path());
        Dir.removeRecursively();
        Dir.mkpath(QStringLiteral("."));
    }

private:
    QTemporaryDir FDir;
};

// The child of Parent named Name; the test stops when there is none.
template <class T = QWidget> T* FindIn(QWidget& Parent, const QString& Name) {
    T* Widget = Parent.findChild<T*>(Name);
    if (!Widget) {
        qFatal("no widget %s in %s", qPrintable(Name), qPrintable(Parent.objectName()));
    }
    return Widget;
}

// How every test of the program's windows starts: numbers grouped as the
// expected texts are written (English, United States), and the
// application's names and icon set.
inline void StartWindowTests() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ConfigureApplication();
}

// The text that a field, list, label, group box or button shows.
inline QString TextOf(QWidget* Widget) {
    if (auto* Edit = qobject_cast<QLineEdit*>(Widget)) {
        return Edit->text();
    }
    if (auto* Spin = qobject_cast<QAbstractSpinBox*>(Widget)) {
        return Spin->text();
    }
    if (auto* Combo = qobject_cast<QComboBox*>(Widget)) {
        return Combo->currentText();
    }
    if (auto* Label = qobject_cast<QLabel*>(Widget)) {
        return Label->text();
    }
    if (auto* Box = qobject_cast<QGroupBox*>(Widget)) {
        return Box->title();
    }
    return qobject_cast<QAbstractButton*>(Widget)->text();
}

// A turn of the mouse wheel by Notches (negative: towards the user) over the
// middle of Widget, delivered as the system delivers it: to the widget
// under the pointer, and on to its parents while none takes it (sendEvent
// would make it a synthetic event, which goes to the widget alone).
inline void WheelOver(QWidget* Widget, int Notches) {
    const QPointF At(Widget->width() / 2.0, Widget->height() / 2.0);
    QWheelEvent Event(At, Widget->mapToGlobal(At), QPoint(), QPoint(0, 120 * Notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&Event);
    QApplication::instance()->notify(Widget, &Event);
}

// Counts the wheel events that reach the widget it watches: those that its
// children passed on.
class TWheelCounter : public QObject {
public:
    explicit TWheelCounter(QWidget* Watched) { Watched->installEventFilter(this); }
    int Seen = 0;
    bool eventFilter(QObject*, QEvent* Event) override {
        Seen += Event->type() == QEvent::Wheel;
        return false;
    }
};

// Moves the selection of a closed list with the arrow keys.
inline void ChooseIn(QWidget& Parent, const char* Name, const QString& Entry) {
    auto* List = FindIn<QComboBox>(Parent, QString::fromLatin1(Name));
    const int Wanted = List->findText(Entry);
    QVERIFY2(Wanted >= 0, qPrintable(Entry));
    List->setFocus();
    while (List->currentIndex() < Wanted) {
        QTest::keyClick(List, Qt::Key_Down);
    }
    while (List->currentIndex() > Wanted) {
        QTest::keyClick(List, Qt::Key_Up);
    }
}

// The fixture of the GUI tests of the main window: the program as it is
// wired, driven through its widgets by name as a user drives it, with the
// configuration in a directory of the test program's own. Every test starts
// as a first run of the program (no choice remembered from the test before,
// no message box recorded) with the window open and active. A test class
// adds steps to a slot by declaring the slot and calling the fixture's one
// in it; one whose tests open the window themselves calls StartAfresh in its
// init.
class TSessionTest : public QObject {
    Q_OBJECT

protected:
    TIsolatedSettings Settings;
    std::unique_ptr<TRecordingMessageBoxes> Boxes = std::make_unique<TRecordingMessageBoxes>();
    std::unique_ptr<TZovorad> Session;

    // The options of the window that init opens.
    virtual TZovoradOptions SessionOptions() { return {}; }

    // No window open, no choice stored, no message box recorded.
    void StartAfresh() {
        Session.reset();
        Settings.Reset();
        Boxes = std::make_unique<TRecordingMessageBoxes>();
    }

    // Opens a new main window, as a new run of the program does, with
    // Options and the recorded boxes (unless Options names boxes of its
    // own); shows it and waits until it is active.
    void OpenSession(TZovoradOptions Options = {}) {
        if (Options.Boxes == nullptr) {
            Options.Boxes = Boxes.get();
        }
        Session.reset();
        Session = std::make_unique<TZovorad>(Options);
        Window().show();
        Window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Window(), UiTimeoutMs));
    }
    TMainWindowView& Window() { return Session->Window(); }

    template <class T = QWidget> T* Find(const char* Name) {
        return FindIn<T>(Window(), QString::fromLatin1(Name));
    }
    QString Text(const char* Name) { return TextOf(Find(Name)); }
    QString Tip(const char* Name) { return Find(Name)->toolTip(); }

    // Selects the whole text of a field, types Keys and leaves the field
    // with Tab.
    void Type(const char* Name, const QString& Keys, bool Leave = true) {
        QWidget* Field = Find(Name);
        Field->setFocus();
        QTest::keyClick(Field, Qt::Key_A, Qt::ControlModifier);
        if (Keys.isEmpty()) {
            QTest::keyClick(Field, Qt::Key_Delete);
        } else {
            QTest::keyClicks(Field, Keys);
        }
        if (Leave) {
            QTest::keyClick(Field, Qt::Key_Tab);
        }
    }
    // Moves the selection of a closed list with the arrow keys.
    void Choose(const char* Name, const QString& Entry) { ChooseIn(Window(), Name, Entry); }
    void Click(const char* Name) { QTest::mouseClick(Find(Name), Qt::LeftButton); }

protected slots:
    void initTestCase() { StartWindowTests(); }
    void init() {
        StartAfresh();
        OpenSession(SessionOptions());
    }
    void cleanup() { Session.reset(); }
};

} // namespace zovorad::test
