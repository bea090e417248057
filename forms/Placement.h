// Where a front end puts the controls of a window. The models' places are
// pixels at 96 dpi for a font 13 pixels high; a front end measures its own
// font and texts and this rule makes the window's places of them:
//  - down by the font's height against the design font's, across as much,
//    and more where a label's or check box's caption needs it to fit;
//  - a label whose place holds two lines or more wraps its caption at the
//    width of its place when it is wider; when it needs more lines than its
//    place holds, what stands below it moves down and the window grows by
//    as much;
//  - any other label is on the middle of its row, as wide as its caption,
//    or as its place when wider and it labels no control;
//  - a control that needs more width than its place (a list that shows its
//    texts whole) widens the window: what stands in the right half of the
//    window keeps its distance to the right edge;
//  - the controls in a group box (TGroupBox) are placed from its corner.
#pragma once

#include "forms/Controls.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zovorad {

struct TRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool operator==(const TRect&) const = default;
};

// What a front end measures in the window's font, in the window's pixels.
class IPlaceMeasure {
public:
    virtual ~IPlaceMeasure() = default;
    // The height of a line of text, and the font's exact height that the
    // scale is taken from.
    virtual int LineHeight() const = 0;
    virtual double FontHeight() const { return LineHeight(); }
    // The width that the caption of a label, or a whole check box, needs on
    // one line ('&' marks a letter, as in the captions).
    virtual int CaptionWidth(const TControl& Control) const = 0;
    // The height of a label's caption wrapped at Width.
    virtual int WrappedHeight(const TLabel& Label, int Width) const = 0;
};

// From the models' pixels to a window's: across by X, down by Y.
struct TPlacementScale {
    static constexpr int ReferenceFontHeight = 13;
    double X = 1;
    double Y = 1;
    int Across(int Pixels) const;
    int Down(int Pixels) const;
};

// Whether the place of Label holds two lines or more and its caption is
// wider than it (at Across times the model's width).
bool WrapsInItsPlace(const TLabel& Label, const IPlaceMeasure& Measure, double Across);

// The scale of a window of Controls.
TPlacementScale ScaleFor(const std::vector<TControl*>& Controls, const IPlaceMeasure& Measure);

// The order of the Tab key: the controls with a TabOrder by it, then the
// others that take the focus (not labels, panels, menus, menu items or
// timers), as listed.
std::vector<TControl*> FocusOrder(const std::vector<TControl*>& Controls);

// The group box around each control of a box in Controls.
std::map<const TControl*, const TGroupBox*> GroupsOf(const std::vector<TControl*>& Controls);

class TPlacement {
public:
    TPlacementScale Scale;
    int ClientWidth = 0; // the window's client area
    int ClientHeight = 0;
    int ExtraWidth = 0; // what the window grew by, beyond its scaled size
    int ExtraHeight = 0;

    // The control's place in the client area (a control in a group box
    // too), in the window's pixels.
    TRect PlaceOf(const TControl& Control) const;
    // Whether the label wraps its caption in its place.
    bool Wraps(const TControl& Control) const { return FWrapped.count(&Control) > 0; }

private:
    friend TPlacement PlaceControls(const std::vector<TControl*>&, int, int, const TPlacementScale&,
                                    const IPlaceMeasure&, const std::map<const TControl*, int>&);
    std::map<const TControl*, TRect> FPlaces;
    std::set<const TControl*> FWrapped;
};

// Places Controls of a window whose client area is ClientWidth by
// ClientHeight models' pixels, at Scale; NeededWidths are the widths (the
// window's pixels) of controls that need more than their places.
TPlacement PlaceControls(const std::vector<TControl*>& Controls, int ClientWidth, int ClientHeight,
                         const TPlacementScale& Scale, const IPlaceMeasure& Measure,
                         const std::map<const TControl*, int>& NeededWidths = {});

} // namespace zovorad
