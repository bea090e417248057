// The estimator window on screen: Qt widgets laid out in the rows of the
// window model TMainForm and bound to its controls.
#pragma once

#include "platform/qt/QtControls.h"
#include "window/MainFrm.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QMenu;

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

// Measures the estimated time as edtEstimatedTime draws it. Until a field
// is set, nothing counts as too wide.
class TQtTextMeasure : public ITextMeasure {
public:
    void SetField(TQtLineEdit* Field) { FField = Field; }
    int TextWidth(const std::string& Text) override;
    int EstimatedTimeInnerWidth() override;

private:
    QPointer<TQtLineEdit> FField;
};

class TMainWindowView : public QWidget {
    Q_OBJECT
public:
    // Builds every widget, binds it to Form's control of the same name and
    // lays the window out; user events report failures through Boxes.
    TMainWindowView(TMainForm& Form, IMessageBoxes& Boxes, QWidget* Parent = nullptr);

    TMainForm& Form() const { return FForm; }
    TQtLineEdit* EstimatedTimeField() const { return FEstimatedTime; }

    // Moves the window to the middle of its screen's free area.
    void CenterOnScreen();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void Build();
    int Scaled(int Pixels) const;

    TMainForm& FForm;
    TQtBinder FBinder;
    qreal FScale = 1;
    bool FShown = false;
    TQtLineEdit* FEstimatedTime = nullptr;
};

} // namespace zovorad
