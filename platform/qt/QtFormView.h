// Builds the widgets of any form, or of a part of a window, from its list
// of controls (TForm::Controls, a TControlList), and places them by the
// placement rule (forms/Placement.h) in the window's font: a widget of the
// control's kind, named after it and bound by the window's binder; the
// controls of a group box or a panel inside its widget.
#pragma once

#include "forms/Placement.h"
#include "platform/qt/QtControls.h"

#include <QSize>
#include <map>
#include <vector>

class QWidget;

namespace zovorad {

class TQtFormView {
public:
    // Makes and binds the widgets of Controls in Window.
    TQtFormView(QWidget& Window, TQtBinder& Binder, const std::vector<TControl*>& Controls);

    const std::vector<TControl*>& Controls() const { return FControls; }
    // The widget of a control; nullptr for one that has none (a timer, a
    // menu item).
    QWidget* WidgetOf(const TControl& Control) const;
    template <class T> T* WidgetOf(const TControl& Control) const {
        return qobject_cast<T*>(WidgetOf(Control));
    }

    // Places the widgets for a client area of ClientWidth by ClientHeight
    // models' pixels (a widget whose minimum width is more than its place
    // takes it); the result tells the client area's size and the scale.
    TPlacement Place(int ClientWidth, int ClientHeight);
    // The keyboard focus order of the controls (FocusOrder); the first one
    // takes the focus.
    void SetFocusOrder();

private:
    QWidget* Make(TControl& Control, QWidget* Parent);

    QWidget& FWindow;
    TQtBinder& FBinder;
    std::vector<TControl*> FControls;
    std::map<const TControl*, QWidget*> FWidgets;
};

} // namespace zovorad
