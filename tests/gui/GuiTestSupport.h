// Shared by the GUI tests: finding, reading and choosing in widgets as a
// user does.
#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace zovorad::test {

// How long a test waits for a state it needs (a window shown or active, a
// list filled, a label updated): generous, since a busy machine may take
// seconds, while a passing test waits only as long as the state takes.
inline constexpr int UiTimeoutMs = 20000;

// The child of Parent named Name; the test stops when there is none.
template <class T = QWidget> T* FindIn(QWidget& Parent, const QString& Name) {
    T* Widget = Parent.findChild<T*>(Name);
    if (!Widget) {
        qFatal("no widget %s in %s", qPrintable(Name), qPrintable(Parent.objectName()));
    }
    return Widget;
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

} // namespace zovorad::test
