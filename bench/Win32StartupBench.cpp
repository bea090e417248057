// Starts exactly as the Windows program does, and prints the milliseconds
// from the creation of its process to the main window shown and painted;
// then closes the window. bench/startup_windows.sh runs it under Wine.
#include "platform/win32/Win32Zovorad.h"

#include <cstdint>
#include <cstdio>

namespace {

std::int64_t Ticks(const FILETIME& Time) {
    return (static_cast<std::int64_t>(Time.dwHighDateTime) << 32) | Time.dwLowDateTime;
}

} // namespace

int main() {
    return zovorad::RunZovorad(SW_SHOWNOACTIVATE, [](HWND Window) {
        FILETIME Created{};
        FILETIME Unused[3]{};
        GetProcessTimes(GetCurrentProcess(), &Created, &Unused[0], &Unused[1], &Unused[2]);
        FILETIME Now{};
        GetSystemTimePreciseAsFileTime(&Now);
        std::printf("%.1f\n", static_cast<double>(Ticks(Now) - Ticks(Created)) / 10000.0);
        std::fflush(stdout);
        PostMessageW(Window, WM_CLOSE, 0, 0);
    });
}
