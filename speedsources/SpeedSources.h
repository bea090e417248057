// The dialogs behind the main window's speed and bandwidth commands.
#pragma once

#include <memory>

#include "core/TransferUtils.h"

namespace zovorad {

class TPresetsDialog;
class TAdaptersDialog;
class TTimeDialog;

class ISpeedSources {
public:
    virtual ~ISpeedSources() = default;
    virtual std::unique_ptr<TPresetsDialog> CreatePresetsDialog() = 0;
    virtual std::unique_ptr<TAdaptersDialog> CreateAdaptersDialog() = 0;
    virtual std::unique_ptr<TTimeDialog> CreateTimeDialog(Extended AValue, TSizeUnit AUnit) = 0;
};

} // namespace zovorad
