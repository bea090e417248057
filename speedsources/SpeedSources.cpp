#include "speedsources/SpeedSources.h"

#include "speedsources/AdaptersDlg.h"
#include "speedsources/PresetsDlg.h"
#include "speedsources/TimeDlg.h"

namespace zovorad {

TSpeedSources::TSpeedSources(IModalHost& Host, IMessageBoxes& Boxes,
                             const TLocaleSeparators& Locale, IAdapterSource& Adapters)
    : FHost(Host), FBoxes(Boxes), FLocale(Locale), FAdapters(Adapters) {}

std::unique_ptr<TPresetsDialog> TSpeedSources::CreatePresetsDialog() {
    return std::make_unique<TPresetsDialog>(FHost);
}

std::unique_ptr<TAdaptersDialog> TSpeedSources::CreateAdaptersDialog() {
    return std::make_unique<TAdaptersDialog>(FHost, FAdapters);
}

std::unique_ptr<TTimeDialog> TSpeedSources::CreateTimeDialog(Extended AValue, TSizeUnit AUnit,
                                                             TMultiples Multiples) {
    return std::make_unique<TTimeDialog>(FHost, FBoxes, FLocale, AValue, AUnit, Multiples);
}

} // namespace zovorad
