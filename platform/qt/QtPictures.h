// The program's pictures: the six button pictures and the application icon.
// They are painted on demand at whatever size a widget asks for, so nothing
// is decoded or loaded at start-up and they stay sharp at any scale factor.
#pragma once

#include "window/ButtonPictures.h"

#include <QIcon>

namespace zovorad {

// The picture Index (a TButtonPicture); an empty icon for any other index.
QIcon ButtonPicture(int Index);

// The application icon: a clock face with a transfer arrow.
QIcon ApplicationIcon();

} // namespace zovorad
