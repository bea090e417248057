// The Windows API as the native front end includes it: without the
// MessageBox macro, which would rename IMessageBoxes::MessageBox in every
// file that sees it (the front end calls MessageBoxW by its own name).
#pragma once

#include <windows.h>

#undef MessageBox
