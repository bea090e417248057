/*
 * Turns the pixel places that a form's controls were designed with into places that suit the
 * measured font. The caller gets the two factors from ScaleFor and hands them to PlaceControls,
 * which scales the controls, fits the labels to their captions, and then makes room for wrapped
 * labels that grew taller and for controls that need more width. Both apply the same wrapping
 * test, so a caption left to wrap does not stretch the form. FocusOrder stands apart from this and
 * only arranges the controls for the keyboard.
 */
#include "forms/Placement.h"

#include <algorithm>
#include <cmath>

namespace zovorad {

int TPlacementScale::Across(int Pixels) const {
    return static_cast<int>(std::lround(Pixels * X));
}

int TPlacementScale::Down(int Pixels) const {
    return static_cast<int>(std::lround(Pixels * Y));
}

// Only a label designed at least two reference font heights tall may wrap, and only when its
// caption is wider than its place scaled by Across. A group box never wraps.
bool WrapsInItsPlace(const TLabel& Label, const IPlaceMeasure& Measure, double Across) {
    return !dynamic_cast<const TGroupBox*>(&Label) &&
           Label.Height >= 2 * TPlacementScale::ReferenceFontHeight &&
           Measure.CaptionWidth(Label) > Label.Width * Across;
}

TPlacementScale ScaleFor(const std::vector<TControl*>& Controls, const IPlaceMeasure& Measure) {
    TPlacementScale Scale;
    Scale.Y = Measure.FontHeight() / TPlacementScale::ReferenceFontHeight;
    // X starts at Y and only grows below, so the form is never scaled less across than down.
    Scale.X = Scale.Y;
    for (const TControl* Control : Controls) {
        int Room = 0;
        if (const auto* Label = dynamic_cast<const TLabel*>(Control)) {
            if (dynamic_cast<const TGroupBox*>(Label) ||
                WrapsInItsPlace(*Label, Measure, Scale.Y)) {
                continue;
            }
            // Up to its control beside it, or its own width.
            const TControl* Next = Label->FocusControl;
            const bool Beside = Next && Next->Left > Label->Left && Next->Top <= Label->Top &&
                                Label->Top < Next->Top + Next->Height;
            Room = Beside ? Next->Left - Label->Left - 3 : Label->Width;
        } else if (dynamic_cast<const TCheckBox*>(Control)) {
            Room = Control->Width;
        }
        // Room stays 0 for controls that set no demand, and can be negative when a label nearly
        // touches its control; both are skipped, which also avoids dividing by zero. A caption of
        // 90 pixels in a room of 60 raises X to at least 1.5.
        if (Room > 0) {
            Scale.X = std::max(Scale.X, static_cast<double>(Measure.CaptionWidth(*Control)) / Room);
        }
    }
    return Scale;
}

std::vector<TControl*> FocusOrder(const std::vector<TControl*>& Controls) {
    std::vector<TControl*> Order;
    for (TControl* Control : Controls) {
        if (Control->TabOrder >= 0) {
            Order.push_back(Control);
        }
    }
    // A stable sort keeps controls with equal TabOrder in list order. Tab orders 2, -1, 0, 2 give
    // 0, 2, 2, and the -1 follows in the next loop if its type takes focus.
    std::stable_sort(Order.begin(), Order.end(), [](const TControl* A, const TControl* B) {
        return A->TabOrder < B->TabOrder;
    });
    for (TControl* Control : Controls) {
        const bool TakesNoFocus = dynamic_cast<TLabel*>(Control) ||
                                  dynamic_cast<TPopupMenu*>(Control) ||
                                  dynamic_cast<TMenuItem*>(Control) ||
                                  dynamic_cast<TTimer*>(Control) || dynamic_cast<TPanel*>(Control);
        if (Control->TabOrder < 0 && !TakesNoFocus) {
            Order.push_back(Control);
        }
    }
    return Order;
}

std::map<const TControl*, const TGroupBox*> GroupsOf(const std::vector<TControl*>& Controls) {
    std::map<const TControl*, const TGroupBox*> Groups;
    for (const TControl* Control : Controls) {
        if (const auto* Box = dynamic_cast<const TGroupBox*>(Control)) {
            for (const TControl* Inside : Box->Inside.Controls()) {
                // If two boxes hold the same control, the later box in the list wins.
                Groups[Inside] = Box;
            }
        }
    }
    return Groups;
}

TRect TPlacement::PlaceOf(const TControl& Control) const {
    const auto Place = FPlaces.find(&Control);
    // A control that was never placed gets an empty TRect instead of an error.
    return Place == FPlaces.end() ? TRect{} : Place->second;
}

TPlacement PlaceControls(const std::vector<TControl*>& Controls, int ClientWidth, int ClientHeight,
                         const TPlacementScale& Scale, const IPlaceMeasure& Measure,
                         const std::map<const TControl*, int>& NeededWidths) {
    TPlacement Result;
    Result.Scale = Scale;
    const TPlacementScale& S = Scale;
    const auto Groups = GroupsOf(Controls);
    // Each model's place in the client area, in the models' pixels.
    std::map<const TControl*, TRect> Models;
    for (const TControl* Control : Controls) {
        TRect Place{Control->Left, Control->Top, Control->Width, Control->Height};
        if (const auto Group = Groups.find(Control); Group != Groups.end()) {
            // Controls in a group box are positioned relative to it: a box at 10, 20 with a
            // control at 5, 8 gives 15, 28.
            Place.Left += Group->second->Left;
            Place.Top += Group->second->Top;
        }
        Models[Control] = Place;
    }
    for (const TControl* Control : Controls) {
        const TRect& M = Models[Control];
        TRect Place{S.Across(M.Left), S.Down(M.Top), 0, 0};
        // The far edge is scaled, not the width, so neighbours that touch still touch after
        // rounding. With X at 1.5, Left 3 and Width 3 give edges 5 and 9, so the width is 4;
        // scaling the width alone would give 5 and overlap the next control.
        Place.Width = S.Across(M.Right()) - Place.Left;
        Place.Height = S.Down(M.Bottom()) - Place.Top;
        const auto* Label = dynamic_cast<const TLabel*>(Control);
        if (Label && !dynamic_cast<const TGroupBox*>(Label)) {
            if (WrapsInItsPlace(*Label, Measure, S.X)) {
                // Its lines wrap at the width of its place, as many as the
                // caption needs.
                Result.FWrapped.insert(Control);
                Place.Height = std::max(Place.Height, Measure.WrappedHeight(*Label, Place.Width));
            } else {
                // On the middle of its row, as wide as its caption; one that
                // labels no control (a text, a live result) keeps the width
                // of its place for longer captions.
                const int Line = Measure.LineHeight();
                const int Caption = Measure.CaptionWidth(*Label) + 2;
                // A line taller than the scaled row moves the label up instead of down.
                Place.Top += S.Down(M.Height) / 2 - Line / 2;
                Place.Height = Line;
                Place.Width = Label->FocusControl ? Caption : std::max(Place.Width, Caption);
            }
        }
        Result.FPlaces[Control] = Place;
    }
    // Wrapped labels that need more lines than their places hold push what
    // is below them down; a group box around both grows.
    for (const TControl* Wrapped : Controls) {
        if (!Result.Wraps(*Wrapped)) {
            continue;
        }
        const int Bottom = Models[Wrapped].Bottom();
        // Earlier growth is subtracted so that it is not counted twice. If two labels side by side
        // with the same bottom need 20 and 30 more pixels, the first adds 20 and the second only
        // 10.
        const int Extra = Result.FPlaces[Wrapped].Bottom() - S.Down(Bottom) - Result.ExtraHeight;
        if (Extra <= 0) {
            continue;
        }
        Result.ExtraHeight += Extra;
        for (const TControl* Below : Controls) {
            TRect& Place = Result.FPlaces[Below];
            // Compared in design pixels, which stay fixed while the places shift.
            if (Models[Below].Top >= Bottom) {
                Place.Top += Extra;
            } else if (Below != Wrapped && Models[Below].Bottom() > Bottom) {
                Place.Height += Extra;
            }
        }
    }
    // Controls that need more width than their places widen the window.
    const int Middle = ClientWidth / 2;
    for (const TControl* Control : Controls) {
        const auto Needed = NeededWidths.find(Control);
        if (Needed == NeededWidths.end()) {
            continue;
        }
        const int Extra = Needed->second - Result.FPlaces[Control].Width;
        if (Extra <= 0) {
            continue;
        }
        Result.ExtraWidth += Extra;
        Result.FPlaces[Control].Width += Extra;
        for (const TControl* Other : Controls) {
            const TRect& M = Models[Other];
            // Both sides are doubled to compare centres without losing half a pixel; controls
            // centred right of the middle make way.
            if (Other != Control && !Groups.count(Other) && 2 * M.Left + M.Width > 2 * Middle) {
                Result.FPlaces[Other].Left += Extra;
            }
        }
    }
    Result.ClientWidth = S.Across(ClientWidth) + Result.ExtraWidth;
    Result.ClientHeight = S.Down(ClientHeight) + Result.ExtraHeight;
    return Result;
}

} // namespace zovorad
