// The frame shared by the dialog views: a fixed dialog border, a vertical
// layout with the reference margins, widgets bound to their control models,
// a bottom row of buttons and the keyboard focus order. The reference
// layout is drawn in pixels for Tahoma 8 pt at 96 dpi, 13 pixels high;
// widths and gaps grow in proportion to the desktop's font.
#pragma once

#include "platform/qt/QtModalHost.h"

#include <QtGlobal>
#include <initializer_list>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace zovorad {

class TQtDialogFrame {
public:
    // The reference measures, in pixels at 96 dpi.
    static constexpr qreal ReferenceFontHeight = 13;
    static constexpr int Margin = 8;
    static constexpr int Gap = 6; // between rows and between side-by-side controls
    static constexpr int ButtonWidth = 75;

    // Lays Dialog out in a vertical layout whose rows stand RowSpacing
    // reference pixels apart (0: each gap is added where it is needed).
    TQtDialogFrame(TQtDialog& Dialog, int RowSpacing);

    int Scaled(int Pixels) const;
    TQtDialog& Dialog() const { return FDialog; }
    QVBoxLayout* Root() const { return FRoot; }
    TQtBinder& Binder() { return FDialog.Binder(); }

    // Widgets bound to their models; a null Parent stands for the dialog.
    QLabel* Label(TLabel& Model, QWidget* Parent = nullptr);
    // An edit at least Width reference pixels wide.
    QLineEdit* Edit(TEdit& Model, int Width);
    // A numeric field of Width reference pixels, or wider when the font
    // needs more room to show Digits digits.
    TQtNumericEdit* Numeric(TNumericField& Model, int Width, int Digits, QWidget* Parent = nullptr);
    // A push button at least the reference button width wide.
    QPushButton* Button(TButton& Model);

    // A gap of Pixels reference pixels below the last row.
    void AddGap(int Pixels);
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
    qreal FScale = 1;
    QVBoxLayout* FRoot = nullptr;
};

} // namespace zovorad
