// The estimator window on screen: the widgets of every control of the window
// model TEstimatorForm, built from its list and placed by the placement rule
// as a dialog's are (TQtFormView). The window takes the model's client size,
// which grows and shrinks as the details part opens and closes. Its own are
// the result fields' context menu with "Copy summary", the keys F1 and
// Ctrl+Shift+C, keeping the window on its screen as it grows, and centring.
#pragma once

#include "platform/qt/QtFormView.h"
#include "window/EstimatorForm.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QAction;
class QLineEdit;

namespace zovorad {

// The width in pixels of the area where a line edit draws its text.
int InnerTextWidth(const QLineEdit& Field);

// Measures texts as the result fields of the window draw them. Until the
// window is set, nothing counts as too wide.
class TQtTextMeasure : public ITextMeasure {
public:
    void SetWindow(QWidget* Window) { FWindow = Window; }
    int TextWidth(const std::string& Text) override;
    int FieldInnerWidth(const TControl& Field) override;

private:
    QPointer<QWidget> FWindow;
};

class TMainWindowView : public QWidget {
    Q_OBJECT
public:
    // Builds every widget, binds it to Form's control of the same name and
    // places it; user events report failures through Boxes.
    TMainWindowView(TEstimatorForm& Form, IMessageBoxes& Boxes, QWidget* Parent = nullptr);

    TEstimatorForm& Form() const { return FForm; }

    // Moves the window to the middle of its screen's free area.
    void CenterOnScreen();

protected:
    void showEvent(QShowEvent* Event) override;
    // The window grows downwards when the details open: moved up as far as
    // it must to stay inside its screen's free area.
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Places the widgets for the model's client area, and fixes the
    // window's size to it.
    void Place();
    void ShowResultMenu(QLineEdit& Field, const QPoint& Where);
    // Puts the estimate's summary line on the clipboard; nothing without a
    // result.
    void CopySummary();

    TEstimatorForm& FForm;
    TQtBinder FBinder;
    std::unique_ptr<TQtFormView> FView;
    int FPlacedHeight = 0;
    bool FShown = false;
    QAction* FCopySummary = nullptr;
};

} // namespace zovorad
