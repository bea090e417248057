// The outside world of the windows on Windows: message boxes, the locale's
// separators, the clock and the calendar.
#pragma once

#include "forms/Controls.h"
#include "window/ArrivalTime.h"

#include "platform/win32/Win32Api.h"

namespace zovorad {

// A box of its own in the middle of the active window of the thread: the
// text wraps at a readable width and scrolls when the work area cannot hold
// it, and OK, Enter, Escape and the close box close it.
class TWin32MessageBoxes : public IMessageBoxes {
public:
    void MessageBox(const std::string& Text, const std::string& Caption, TMsgIcon Icon) override;
    void ShowInformation(const std::string& Title, const std::string& Message,
                         const std::string& ButtonCaption) override;
};

// The user's decimal and thousands separators.
TLocaleSeparators SystemLocaleSeparators();

class TWin32Clock : public IClock {
public:
    std::int64_t Now() override;
};

// The user's time zone, and the habits of the user's locale.
class TWin32LocalCalendar : public ILocalCalendar {
public:
    TLocalTime ToLocal(std::int64_t Instant) override;
    TDateHabits Habits() override;
};

// A Windows time pattern in the pattern letters of DateHabitsOf: "tt" (the
// AM/PM mark) becomes "a".
std::string HabitPattern(const std::string& WindowsPattern);

} // namespace zovorad
