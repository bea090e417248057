// A flag set for the length of a scope: the notifications that a piece of
// code causes are told apart from the user's while it runs.
#pragma once

namespace zovorad {

// Sets Flag on being made and gives it back its earlier value on leaving
// the scope, also when an error leaves it; nested guards of one flag
// restore in turn.
class TScopedFlag {
public:
    explicit TScopedFlag(bool& Flag) : FFlag(Flag), FWas(Flag) { FFlag = true; }
    ~TScopedFlag() { FFlag = FWas; }
    TScopedFlag(const TScopedFlag&) = delete;
    TScopedFlag& operator=(const TScopedFlag&) = delete;

private:
    bool& FFlag;
    bool FWas;
};

} // namespace zovorad
