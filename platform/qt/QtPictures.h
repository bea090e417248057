// The program's pictures: the six button pictures and the application icon.
// They are painted on demand at whatever size a widget asks for, so nothing
// is decoded or loaded at start-up and they stay sharp at any scale factor.
#pragma once

#include <QIcon>

namespace zovorad {

// The button pictures by index, as the window models name them.
enum TButtonPicture : int {
    bpDataSize = 0,     // size menu: a disk of data
    bpTransferCalc = 1, // converter menu: two opposed arrows
    bpPresets = 2,      // bandwidth menu: a speed gauge
    bpHelp = 3,         // a question mark
    bpAbout = 4,        // an information sign
    bpClear = 5,        // an eraser
};
inline constexpr int ButtonPictureCount = 6;

// The picture Index (0 to 5); an empty icon for any other index.
QIcon ButtonPicture(int Index);

// The application icon: a clock face with a transfer arrow.
QIcon ApplicationIcon();

} // namespace zovorad
