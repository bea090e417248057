// What every window of the program shares: the window in front, the fixed
// borders, the scale of the reference layout and the keyboard focus order.
//
// The reference layout is drawn in pixels for a font 13 pixels high (an
// 8-point font at 96 dpi); places and widths grow in proportion to the
// desktop's font, so a larger font gives a larger window of the same
// proportions.
#pragma once

#include <QtGlobal>
#include <vector>

class QDialog;
class QWidget;

namespace zovorad {

class TControl;

// The window that a new dialog or box stands over: the open dialog in
// front, else the active window; nullptr when neither exists.
QWidget* FrontWindow();

// A fixed dialog border: a title and a close box, no minimise or maximise,
// no context help, no size grip.
void SetFixedDialogBorder(QDialog& Dialog);
// A fixed main window border: a title, a system menu, minimise and close,
// no maximise.
void SetFixedWindowBorder(QWidget& Window);

// Reference pixels to device-independent pixels for one window's font.
class TQtScale {
public:
    static constexpr qreal ReferenceFontHeight = 13;

    // The scale of Window's font (the window is polished first).
    explicit TQtScale(const QWidget& Window);
    explicit TQtScale(qreal Factor) : FFactor(Factor) {}

    qreal Factor() const { return FFactor; }
    int operator()(int Pixels) const;

private:
    qreal FFactor = 1;
};

// Sets the keyboard focus order of Window's widgets to that of Controls,
// found by their names; controls without a widget are skipped. Returns the
// first widget found, or nullptr.
QWidget* SetFocusOrder(QWidget& Window, const std::vector<const TControl*>& Controls);

} // namespace zovorad
