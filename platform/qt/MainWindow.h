// The estimator window on screen: Qt widgets laid out in the rows of the
// window model TEstimatorForm and bound to its controls. The controls' places in
// the model give the proportions: the columns of the top four rows, the
// widths of the fields and buttons and the share of each result field, all
// scaled to the desktop's font.
#pragma once

#include "platform/qt/QtControls.h"
#include "platform/qt/QtViewKit.h"
#include "window/EstimatorForm.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <vector>

class QAction;
class QBoxLayout;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace zovorad {

// A line edit whose preferred width is set by the window's layout plan
// rather than by Qt's default of about 17 characters.
class TQtLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TQtLineEdit(QWidget* Parent = nullptr) : QLineEdit(Parent) {}
    void SetPreferredWidth(int Width) { FPreferredWidth = Width; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The width in pixels of the area where the text is drawn.
    int InnerTextWidth() const;

private:
    int FPreferredWidth = 0;
};

// Measures the estimated time and the byte count as edtEstimatedTime and
// edtContentLength draw them. Until a field is set, nothing counts as too
// wide for it.
class TQtTextMeasure : public ITextMeasure {
public:
    void SetField(TQtLineEdit* Field) { FField = Field; }
    void SetLengthField(TQtLineEdit* Field) { FLengthField = Field; }
    int TextWidth(const std::string& Text) override;
    int EstimatedTimeInnerWidth() override;
    int ContentLengthInnerWidth() override;

private:
    QPointer<TQtLineEdit> FField;
    QPointer<TQtLineEdit> FLengthField;
};

class TMainWindowView : public QWidget {
    Q_OBJECT
public:
    // Builds every widget, binds it to Form's control of the same name and
    // lays the window out; user events report failures through Boxes.
    TMainWindowView(TEstimatorForm& Form, IMessageBoxes& Boxes, QWidget* Parent = nullptr);

    TEstimatorForm& Form() const { return FForm; }
    TQtLineEdit* EstimatedTimeField() const { return FEstimatedTime; }
    TQtLineEdit* ContentLengthField() const { return FContentLength; }

    // Moves the window to the middle of its screen's free area.
    void CenterOnScreen();

protected:
    void showEvent(QShowEvent* Event) override;
    // The window grows downwards when the details open: moved up as far as
    // it must to stay inside its screen's free area.
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Build();

    // The rows, top to bottom. The top four share the columns of Grid.
    QGridLayout* InputGrid();
    void AddInputRow(QGridLayout* Grid, int Row, TLabel& Caption, TNumericField& Field,
                     TComboBox& Unit, TButton& MenuButton, TPopupMenu& Menu);
    void AddEfficiencyRow(QGridLayout* Grid, int Row);
    QHBoxLayout* ResultsRow();
    QHBoxLayout* EtaRow();
    // The details toggle, and the part that it opens.
    QHBoxLayout* DetailsRow();
    QWidget* DetailsPart();
    QHBoxLayout* BottomRow();

    // Widgets bound to their models. Every control but labels and lines is
    // one of the row's controls, which share the row's height.
    QLabel* Label(TLabel& Model);
    TQtNumericEdit* Numeric(TNumericField& Model);
    QComboBox* Combo(TComboBox& Model);
    QToolButton* ToolButton(TButton& Model, TPopupMenu* Menu = nullptr);
    QPushButton* PushButton(TButton& Model);
    TQtLineEdit* Result(TResultField& Model);
    QFrame* Line(TControl& Model);
    template <class TWidget, class TModel> TWidget* RowControl(TModel& Model);
    QHBoxLayout* Row();
    // Places Widget in the grid's columns that its model's place covers.
    void PlaceInGrid(QGridLayout* Grid, int Row, const TControl& Model, QWidget* Widget);
    // Gives every row control the height of the tallest kind of control.
    void EvenRowHeights();

    // F1 for Help, and Ctrl+Shift+C for "Copy summary", which the result
    // fields' context menus offer too.
    void AddKeyboardCommands();
    void ShowResultMenu(TQtLineEdit& Field, const QPoint& Where);
    // Puts the estimate's summary line on the clipboard; nothing without a
    // result.
    void CopySummary();

    TEstimatorForm& FForm;
    TQtBinder FBinder;
    TQtScale FScale{1.0};
    // The left edges of the top rows' columns, in reference pixels.
    std::vector<int> FColumnLefts;
    std::vector<QWidget*> FRowControls;
    bool FShown = false;
    TQtLineEdit* FEstimatedTime = nullptr;
    QPushButton* FHelpButton = nullptr; // F1 presses it
    TQtLineEdit* FContentLength = nullptr;
    QAction* FCopySummary = nullptr;
};

} // namespace zovorad
