// The remembered choices in the registry, under the user's key of the
// program (HKEY_CURRENT_USER\Software\Dazuvi\Zovorad), one value a choice
// by the names of window/Settings.h.
#pragma once

#include "platform/win32/Win32Api.h"
#include "window/Settings.h"

#include <string>

namespace zovorad {

class TWin32Settings : public ISettings {
public:
    static constexpr const wchar_t* ProgramKey = L"Software\\Dazuvi\\Zovorad";

    // Key: the key under HKEY_CURRENT_USER (tests use one of their own).
    explicit TWin32Settings(std::wstring Key = ProgramKey) : FKey(std::move(Key)) {}

    // A yes-or-no value of another type or number means a damaged store:
    // none of it counts. The folder, mask and seconds fall back one by one.
    TChoices Load() override;
    // Writes only the values that differ from what is stored: a run that
    // changes nothing leaves the registry untouched.
    void Save(const TChoices& Choices) override;

private:
    std::wstring FKey;
};

} // namespace zovorad
