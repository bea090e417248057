// Acting on the modal dialogs of the GUI tests as a user does: scripts run
// on each dialog as it opens, typing into fields, clicking buttons and rows,
// and choosing commands from the main window's menus.
#pragma once

#include "platform/qt/QtModalHost.h"
#include "tests/gui/GuiTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <deque>
#include <functional>

namespace zovorad::test {

// Acts on the modal dialogs as they open: each dialog takes the next script
// once it is on screen. A script is to close its dialog; one left open is
// failed and closed, so that the test goes on.
class TDialogScripts {
public:
    using TScript = std::function<void(TQtDialog&)>;

    explicit TDialogScripts(TQtModalHost& Host) {
        Host.OnDialogBuilt = [this](TQtDialog& Dialog) { Opened(Dialog); };
    }

    void Expect(TScript Script) { FScripts.push_back(std::move(Script)); }
    bool AllRun() const { return FScripts.empty(); }

private:
    void Opened(TQtDialog& Dialog) {
        TScript Script;
        if (!FScripts.empty()) {
            Script = std::move(FScripts.front());
            FScripts.pop_front();
        }
        QTimer::singleShot(0, &Dialog, [&Dialog, Script] {
            if (!QTest::qWaitForWindowExposed(&Dialog, UiTimeoutMs)) {
                QTest::qFail("the dialog did not show", __FILE__, __LINE__);
            } else if (!Script) {
                QTest::qFail("a dialog opened unexpectedly", __FILE__, __LINE__);
            } else {
                Script(Dialog);
            }
            if (Dialog.isVisible()) {
                QTest::qFail("the dialog was left open", __FILE__, __LINE__);
                Dialog.close(); // as the close box does
            }
        });
    }

    std::deque<TScript> FScripts;
};

// Selects the whole text of a field, types Keys and leaves it with Tab.
inline void TypeInto(QWidget& Parent, const char* Name, const QString& Keys) {
    QWidget* Field = FindIn(Parent, QString::fromLatin1(Name));
    Field->setFocus();
    QTest::keyClick(Field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Field, Keys);
    QTest::keyClick(Field, Qt::Key_Tab);
}

inline void ClickIn(QWidget& Parent, const char* Name) {
    QTest::mouseClick(FindIn(Parent, QString::fromLatin1(Name)), Qt::LeftButton);
}

// Clicks (or double-clicks) a row as the user does: scrolled into view.
inline void ClickRow(QTreeView* List, const QModelIndex& Row, bool Double = false) {
    List->scrollTo(Row);
    const QPoint Where = List->visualRect(Row).center();
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, Where);
    if (Double) {
        // The second press of a double click comes as the double click.
        QTest::mouseDClick(List->viewport(), Qt::LeftButton, {}, Where);
        QTest::mouseRelease(List->viewport(), Qt::LeftButton, {}, Where);
    }
}

// Chooses a command of a menu button's menu, as the user does; returns once
// the command (and the dialog it opens) has ended.
inline void ChooseMenuItem(QWidget& Owner, const char* Button, const char* Item) {
    QMenu* Menu = FindIn<QToolButton>(Owner, QString::fromLatin1(Button))->menu();
    Menu->popup(FindIn(Owner, QString::fromLatin1(Button))->mapToGlobal(QPoint(0, 0)));
    auto* Action = Menu->findChild<QAction*>(QString::fromLatin1(Item));
    QVERIFY2(Action && Action->isVisible() && Action->isEnabled(), Item);
    Menu->hide();
    Action->trigger();
}

} // namespace zovorad::test
