// The pictures of the estimator window's buttons, by the index that a
// button model carries in TButton::Picture.
#pragma once

namespace zovorad {

enum TButtonPicture : int {
    bpDataSize = 0,     // size menu: a disk of data
    bpTransferCalc = 1, // converter menu: two opposed arrows
    bpPresets = 2,      // bandwidth menu: a speed gauge
    bpHelp = 3,         // a question mark
    bpAbout = 4,        // an information sign
    bpClear = 5,        // an eraser
};

} // namespace zovorad
