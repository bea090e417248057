// Zovorad for Windows: estimates how long a data transfer over a network
// takes.
#include "platform/win32/Win32Zovorad.h"

#include "platform/win32/Win32Api.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int ShowCommand) {
    return zovorad::RunZovorad(ShowCommand);
}
