/*
 * Builds each speed dialog on request, handing it just those services that it uses, and gives the
 * caller sole ownership. The dialogs are only declared in the header, so their full definitions
 * are needed here for make_unique. Nothing is kept between calls except the text of the last
 * measured host.
 */
#include "speedsources/SpeedSources.h"

#include "speedsources/AdaptersDlg.h"
#include "speedsources/MeasureDlg.h"
#include "speedsources/PresetsDlg.h"
#include "speedsources/ProtocolOverheadDlg.h"
#include "speedsources/RoundTripDlg.h"
#include "speedsources/TimeDlg.h"

namespace zovorad {

// Copies the struct, but its members are references: the struct passed in may be temporary, the
// services behind it not.
TSpeedSources::TSpeedSources(const TSpeedSourceServices& Services) : FServices(Services) {}

std::unique_ptr<TPresetsDialog> TSpeedSources::CreatePresetsDialog() {
    return std::make_unique<TPresetsDialog>(FServices.Host);
}

std::unique_ptr<TAdaptersDialog> TSpeedSources::CreateAdaptersDialog(TMultiples Multiples) {
    return std::make_unique<TAdaptersDialog>(FServices.Host, FServices.Boxes, FServices.Cards,
                                             FServices.Clock, Multiples);
}

std::unique_ptr<TTimeDialog> TSpeedSources::CreateTimeDialog(Extended AValue, TSizeUnit AUnit,
                                                             TMultiples Multiples) {
    return std::make_unique<TTimeDialog>(FServices.Host, FServices.Boxes, FServices.Locale, AValue,
                                         AUnit, Multiples);
}

std::unique_ptr<TMeasureDialog> TSpeedSources::CreateMeasureDialog() {
    return std::make_unique<TMeasureDialog>(FServices.Host, FServices.Boxes, FServices.Locale,
                                            FServices.Http, FServices.Runner, FServices.Clock);
}

std::unique_ptr<TRoundTripDialog> TSpeedSources::CreateRoundTripDialog() {
    // The dialog reads and writes FRoundTripHost through this pointer, so this object must outlive
    // it and must not be moved or copied over meanwhile.
    return std::make_unique<TRoundTripDialog>(FServices.Host, FServices.Boxes, FServices.Probe,
                                              FServices.Runner, &FRoundTripHost);
}

std::unique_ptr<TProtocolOverheadDialog> TSpeedSources::CreateProtocolOverheadDialog() {
    return std::make_unique<TProtocolOverheadDialog>(FServices.Host, FServices.Locale);
}

} // namespace zovorad
