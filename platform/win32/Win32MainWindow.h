// The estimator window as a native window: one child control for each
// control of the window model TEstimatorForm, at the model's places scaled by
// the monitor's DPI and by the system's message font against the design
// font, with labels as wide as their captions.
#pragma once

#include "platform/win32/Win32Controls.h"
#include "window/EstimatorForm.h"

#include "platform/win32/Win32Api.h"

#include <memory>
#include <string>

namespace zovorad {

class TWin32MainWindow {
public:
    // Creates the window, hidden, and every control bound to Form's control
    // of the same name; user events report failures through Boxes. Closing
    // the window ends the message loop when QuitOnClose is set.
    TWin32MainWindow(TEstimatorForm& Form, IMessageBoxes& Boxes, bool QuitOnClose = false);
    ~TWin32MainWindow();
    TWin32MainWindow(const TWin32MainWindow&) = delete;
    TWin32MainWindow& operator=(const TWin32MainWindow&) = delete;

    HWND Handle() const { return FWindow; }
    TWin32Binder& Binder() { return *FBinder; }
    TEstimatorForm& Form() const { return FForm; }

    // Moves the window to the middle of its monitor's work area.
    void CenterOnScreen();
    // The keys of the window: F1 (Help), Ctrl+Shift+C (Copy summary), then
    // the dialog keys (Tab, Alt and a caption's letter, Enter). True when
    // the message was taken.
    bool PreTranslate(MSG& Message);
    // Puts the estimate's summary line on the clipboard; nothing without a
    // result.
    void CopySummary();
    // The context menu of a result field, opened at a point of the screen
    // (-1, -1: below the field's start, as the menu key opens it): the
    // field's own Copy and Select All, then "Copy summary" (Ctrl+Shift+C).
    void ShowResultMenu(HWND Field, POINT Where);

    // Texts as the result fields draw them.
    int TextWidth(const std::string& Text) const;
    int InnerWidth(const TControl& Field) const;

    // The window's DPI, and its scale of the models' places.
    const TWin32Scale& Scale() const { return FBinder->Scale(); }
    // Lays the window out anew for Dpi (a move to another monitor).
    void Layout(int Dpi);

private:
    static LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
    static LRESULT CALLBACK ResultFieldProc(HWND Window, UINT Message, WPARAM WParam,
                                            LPARAM LParam, UINT_PTR Id, DWORD_PTR Data);
    LRESULT Handle(UINT Message, WPARAM WParam, LPARAM LParam);
    void Build();
    // Sizes the window for the form's client size at the binder's scale.
    void Resize();

    TEstimatorForm& FForm;
    IMessageBoxes& FBoxes;
    bool FQuitOnClose;
    HWND FWindow = nullptr;
    std::unique_ptr<TWin32Binder> FBinder;
    HWND FFocus = nullptr; // restored when the window is activated again
    int FPlacedHeight = 0;
};

// Measures the estimated time and the byte count as the window's fields
// draw them; until a window is set, nothing counts as too wide.
class TWin32TextMeasure : public ITextMeasure {
public:
    void SetWindow(TWin32MainWindow* Window) { FWindow = Window; }
    int TextWidth(const std::string& Text) override;
    int FieldInnerWidth(const TControl& Field) override;

private:
    TWin32MainWindow* FWindow = nullptr;
};

} // namespace zovorad
