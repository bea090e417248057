// The failures that callers tell apart from every other one.
#pragma once

#include <exception>
#include <stdexcept>

namespace zovorad {

// A value rounded to a whole number left the signed 64-bit range, or zero was
// divided by zero. Callers tell it apart from every other failure.
class ERangeError : public std::runtime_error {
public:
    ERangeError() : std::runtime_error("Range check error") {}
};

// A non-zero amount divided by zero.
class EZeroDivide : public std::runtime_error {
public:
    EZeroDivide() : std::runtime_error("Floating point division by zero") {}
};

// A silent failure: ends an event without any message (a cancelled wait,
// for example).
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

} // namespace zovorad
