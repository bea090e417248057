// The placement rule: the scale from the font and the captions, wrapped
// labels that push what is below them down, controls wider than their
// places, group boxes and the focus order.
#include "forms/Placement.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zovorad {
namespace {

// A font whose lines are LineHigh pixels and whose characters are Char
// pixels wide ('&' takes none).
class TFixedMeasure : public IPlaceMeasure {
public:
    int Line = 13;
    int Char = 6;
    int LineHeight() const override { return Line; }
    int CaptionWidth(const TControl& Control) const override {
        if (const auto* Check = dynamic_cast<const TCheckBox*>(&Control)) {
            return Width(Check->Caption) + 20;
        }
        const auto* Label = dynamic_cast<const TLabel*>(&Control);
        return Label ? Width(Label->Caption) : 0;
    }
    int WrappedHeight(const TLabel& Label, int Across) const override {
        const int Lines = (Width(Label.Caption) + Across - 1) / Across;
        return Lines * Line;
    }

private:
    int Width(const std::string& Text) const {
        int Count = 0;
        for (char C : Text) {
            Count += C == '&' ? 0 : 1;
        }
        return Count * Char;
    }
};

class TDialog : public TForm {
public:
    explicit TDialog(IModalHost& Host) : TForm(Host) {
        ClientWidth = 282;
        ClientHeight = 100;
        SetupLabel(lblNote, "lblNote", "Short", 8, 8, 266, 26);
        SetupControl(edtName, "edtName", 8, 40, 266, 21, 1);
        SetupCaptioned(btnOk, "btnOk", "&OK", 199, 70, 75, 23, 0);
        SetupControl(ListView, "ListView", 8, 70, 100, 23);
    }
    TListed<TLabel> lblNote{FControls};
    TListed<TEdit> edtName{FControls};
    TListed<TButton> btnOk{FControls, this};
    TListed<TListView> ListView{FControls};
};

class TNoHost : public IModalHost {
public:
    TModalResult ShowModal(TForm&) override { return TModalResult::Cancel; }
};

TEST(Placement, ScalesByTheFontAndWidensForCaptions) {
    TNoHost Host;
    TDialog Form(Host);
    TFixedMeasure Font;
    Font.Line = 26;
    EXPECT_DOUBLE_EQ(ScaleFor(Form.Controls(), Font).X, 2);
    EXPECT_DOUBLE_EQ(ScaleFor(Form.Controls(), Font).Y, 2);
    // A check box whose caption needs 3 times its width widens the window
    // across only.
    TCheckBox Check;
    Check.Caption = "abcdefghij"; // 60 + 20 pixels
    Check.Width = 80 / 3;
    std::vector<TControl*> Controls = Form.Controls();
    Controls.push_back(&Check);
    const TPlacementScale Scale = ScaleFor(Controls, TFixedMeasure{});
    EXPECT_NEAR(Scale.X, 80.0 / 26, 1e-9);
    EXPECT_DOUBLE_EQ(Scale.Y, 1);
}

TEST(Placement, AWrappedLabelPushesWhatIsBelowItDown) {
    TNoHost Host;
    TDialog Form(Host);
    const TFixedMeasure Font;
    // Fits its two lines: nothing moves.
    TPlacement Placed = PlaceControls(Form.Controls(), Form.ClientWidth, Form.ClientHeight,
                                      ScaleFor(Form.Controls(), Font), Font);
    EXPECT_FALSE(Placed.Wraps(Form.lblNote));
    EXPECT_EQ(Placed.PlaceOf(Form.edtName), (TRect{8, 40, 266, 21}));
    EXPECT_EQ(Placed.ClientHeight, 100);
    // Four lines where two fit: two lines more.
    Form.lblNote.Caption = std::string(3 * 44 + 10, 'x');
    Placed = PlaceControls(Form.Controls(), Form.ClientWidth, Form.ClientHeight,
                           ScaleFor(Form.Controls(), Font), Font);
    EXPECT_TRUE(Placed.Wraps(Form.lblNote));
    EXPECT_EQ(Placed.PlaceOf(Form.lblNote), (TRect{8, 8, 266, 52}));
    EXPECT_EQ(Placed.PlaceOf(Form.edtName), (TRect{8, 66, 266, 21}));
    EXPECT_EQ(Placed.PlaceOf(Form.btnOk).Top, 96);
    EXPECT_EQ(Placed.ExtraHeight, 26);
    EXPECT_EQ(Placed.ClientHeight, 126);
}

TEST(Placement, AOneLineLabelIsOnTheMiddleOfItsRow) {
    TNoHost Host;
    TDialog Form(Host);
    Form.lblNote.Caption = std::string(60, 'x'); // wider than its place
    Form.lblNote.Height = 21;
    const TFixedMeasure Font;
    const TPlacementScale Scale = ScaleFor(Form.Controls(), Font);
    EXPECT_NEAR(Scale.X, 360.0 / 266, 1e-9);
    const TPlacement Placed =
        PlaceControls(Form.Controls(), Form.ClientWidth, Form.ClientHeight, Scale, Font);
    EXPECT_EQ(Placed.PlaceOf(Form.lblNote).Top, 8 + 10 - 6);
    EXPECT_EQ(Placed.PlaceOf(Form.lblNote).Height, 13);
    EXPECT_GE(Placed.PlaceOf(Form.lblNote).Width, 362);
}

TEST(Placement, AWiderControlWidensTheWindowAndMovesTheRightHalf) {
    TNoHost Host;
    TDialog Form(Host);
    const TFixedMeasure Font;
    const TPlacement Placed =
        PlaceControls(Form.Controls(), Form.ClientWidth, Form.ClientHeight,
                      ScaleFor(Form.Controls(), Font), Font, {{&Form.ListView, 150}});
    EXPECT_EQ(Placed.PlaceOf(Form.ListView), (TRect{8, 70, 150, 23}));
    EXPECT_EQ(Placed.PlaceOf(Form.btnOk).Left, 249);
    EXPECT_EQ(Placed.PlaceOf(Form.edtName), (TRect{8, 40, 266, 21}));
    EXPECT_EQ(Placed.ClientWidth, 332);
}

// A form with a part (a group box, a panel) that holds a field, and a
// button after it.
template <class TPart> class TWithPart : public TForm {
public:
    using TForm::TForm;
    TListed<TPart> Part{FControls, FControls};
    TListed<TEdit> edtInside{Part.Inside};
    TListed<TButton> btnAfter{FControls, this};
};

TEST(Placement, GroupBoxesPlaceTheirControlsFromTheirCorner) {
    TNoHost Host;
    TWithPart<TGroupBox> Form(Host);
    Form.Part.SetBounds(8, 50, 200, 100);
    Form.edtInside.SetBounds(10, 20, 50, 21);
    Form.btnAfter.TabOrder = 0;
    const TFixedMeasure Font;
    const TPlacement Placed =
        PlaceControls(Form.Controls(), 300, 200, ScaleFor(Form.Controls(), Font), Font);
    EXPECT_EQ(Placed.PlaceOf(Form.edtInside), (TRect{18, 70, 50, 21}));
    EXPECT_EQ(Form.Controls(),
              (std::vector<TControl*>{&Form.Part, &Form.edtInside, &Form.btnAfter}));
    // Those with a tab order first, then the others that take the focus.
    EXPECT_EQ(FocusOrder(Form.Controls()),
              (std::vector<TControl*>{&Form.btnAfter, &Form.edtInside}));
}

// A panel's controls keep the window's places; the panel only shows and
// hides them, and takes no focus itself.
TEST(Placement, PanelsKeepTheWindowsPlacesAndTakeNoFocus) {
    TNoHost Host;
    TWithPart<TPanel> Form(Host);
    Form.Part.SetBounds(8, 50, 200, 100);
    Form.edtInside.SetBounds(18, 60, 50, 21);
    const TFixedMeasure Font;
    const TPlacement Placed =
        PlaceControls(Form.Controls(), 300, 200, ScaleFor(Form.Controls(), Font), Font);
    EXPECT_EQ(Placed.PlaceOf(Form.edtInside), (TRect{18, 60, 50, 21}));
    EXPECT_EQ(Form.Part.Inside.Controls(), (std::vector<TControl*>{&Form.edtInside}));
    EXPECT_EQ(FocusOrder(Form.Controls()),
              (std::vector<TControl*>{&Form.edtInside, &Form.btnAfter}));
}

} // namespace
} // namespace zovorad
