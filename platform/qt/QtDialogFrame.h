// The frame shared by the dialog views: a fixed dialog border, a vertical
// layout with the reference margins, widgets bound to their control models,
// a bottom row of buttons and the keyboard focus order. Widths and gaps come
// from the places of the form's controls (TControl::Left, Top, Width and
// Height, reference pixels), scaled to the desktop's font (TQtScale).
#pragma once

#include "platform/qt/QtModalHost.h"
#include "platform/qt/QtViewKit.h"

#include <QtGlobal>
#include <initializer_list>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QVBoxLayout;
class QWidget;

namespace zovorad {

class TQtDialogFrame {
public:
    static constexpr int Margin = TQtScale::Margin;
    static constexpr int Gap = TQtScale::Gap;

    // Lays Dialog out in a vertical layout whose rows stand RowSpacing
    // reference pixels apart (0: each gap is added where it is needed).
    TQtDialogFrame(TQtDialog& Dialog, int RowSpacing);

    int Scaled(int Pixels) const { return FScale(Pixels); }
    const TQtScale& Scale() const { return FScale; }
    // The scaled width of a control's place.
    int Width(const TControl& Model) const { return Scaled(Model.Width); }
    // The scaled distance from the bottom of Above's place to the top of
    // Below's.
    int Between(const TControl& Above, const TControl& Below) const {
        return Scaled(Below.Top - (Above.Top + Above.Height));
    }
    TQtDialog& Dialog() const { return FDialog; }
    QVBoxLayout* Root() const { return FRoot; }
    TQtBinder& Binder() { return FDialog.Binder(); }

    // Widgets bound to their models; a null Parent stands for the dialog.
    QLabel* Label(TLabel& Model, QWidget* Parent = nullptr);
    // An edit at least as wide as its place.
    QLineEdit* Edit(TEdit& Model);
    // A numeric field as wide as its place, or wider when the font needs
    // more room to show Digits digits.
    TQtNumericEdit* Numeric(TNumericField& Model, int Digits, QWidget* Parent = nullptr);
    // A push button at least as wide as its place.
    QPushButton* Button(TButton& Model);
    // A list in report style, its rows a TQtListModel of Model.
    QTreeView* List(TListView& Model);

    // The gap between the places of Above and Below, below the last row.
    void AddGap(const TControl& Above, const TControl& Below);
    // A row of widgets side by side; the first takes the spare width.
    void AddRow(std::initializer_list<QWidget*> Widgets);
    // A row of buttons at the bottom: Left at the left edge (when given),
    // the others at the right.
    void AddButtons(QPushButton* Left, std::initializer_list<QPushButton*> Right);

    // The keyboard focus order of the controls, by name; focus starts at
    // the first of them that the dialog has. The dialog's size is fixed to
    // its layout.
    void Finish(std::initializer_list<const TControl*> TabOrder);

private:
    TQtDialog& FDialog;
    TQtScale FScale;
    QVBoxLayout* FRoot = nullptr;
};

} // namespace zovorad
