// The dialogs behind the main window's speed and bandwidth commands.
#pragma once

#include "core/TransferUtils.h"

#include <memory>

namespace zovorad {

class TPresetsDialog;
class TAdaptersDialog;
class TTimeDialog;
class IModalHost;
class IMessageBoxes;
class IAdapterSource;
struct TLocaleSeparators;

class ISpeedSources {
public:
    virtual ~ISpeedSources() = default;
    virtual std::unique_ptr<TPresetsDialog> CreatePresetsDialog() = 0;
    virtual std::unique_ptr<TAdaptersDialog> CreateAdaptersDialog() = 0;
    // The time dialog reads the size and computes the speed in the
    // estimator's multiples.
    virtual std::unique_ptr<TTimeDialog> CreateTimeDialog(Extended AValue, TSizeUnit AUnit,
                                                          TMultiples Multiples) = 0;
};

// Creates the real dialogs with what they need from the outside world. The
// referenced services must outlive the factory and every dialog it creates.
class TSpeedSources : public ISpeedSources {
public:
    TSpeedSources(IModalHost& Host, IMessageBoxes& Boxes, const TLocaleSeparators& Locale,
                  IAdapterSource& Adapters);

    std::unique_ptr<TPresetsDialog> CreatePresetsDialog() override;
    std::unique_ptr<TAdaptersDialog> CreateAdaptersDialog() override;
    std::unique_ptr<TTimeDialog> CreateTimeDialog(Extended AValue, TSizeUnit AUnit,
                                                  TMultiples Multiples) override;

private:
    IModalHost& FHost;
    IMessageBoxes& FBoxes;
    const TLocaleSeparators& FLocale;
    IAdapterSource& FAdapters;
};

} // namespace zovorad
