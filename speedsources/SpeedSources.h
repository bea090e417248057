// The dialogs behind the main window's speed and bandwidth commands.
#pragma once

#include "core/Units.h"

#include <memory>
#include <string>

namespace zovorad {

class TPresetsDialog;
class TAdaptersDialog;
class TTimeDialog;
class TMeasureDialog;
class TRoundTripDialog;
class TProtocolOverheadDialog;
class IModalHost;
class IMessageBoxes;
class INetworkCardSource;
class ISteadyClock;
class IHttpClientFactory;
class IRoundTripProbe;
class IWorkRunner;
struct TLocaleSeparators;

class ISpeedSources {
public:
    virtual ~ISpeedSources() = default;
    virtual std::unique_ptr<TPresetsDialog> CreatePresetsDialog() = 0;
    // The cards dialog shows its rates in the estimator's multiples.
    virtual std::unique_ptr<TAdaptersDialog> CreateAdaptersDialog(TMultiples Multiples) = 0;
    // The time dialog reads the size and computes the speed in the
    // estimator's multiples.
    virtual std::unique_ptr<TTimeDialog> CreateTimeDialog(Extended AValue, TSizeUnit AUnit,
                                                          TMultiples Multiples) = 0;
    virtual std::unique_ptr<TMeasureDialog> CreateMeasureDialog() = 0;
    virtual std::unique_ptr<TRoundTripDialog> CreateRoundTripDialog() = 0;
    virtual std::unique_ptr<TProtocolOverheadDialog> CreateProtocolOverheadDialog() = 0;
};

// What the dialogs need from the outside world; everything referred to
// must outlive the sources and every dialog they create.
struct TSpeedSourceServices {
    IModalHost& Host;
    IMessageBoxes& Boxes;
    const TLocaleSeparators& Locale;
    INetworkCardSource& Cards;
    ISteadyClock& Clock;
    IHttpClientFactory& Http;
    IRoundTripProbe& Probe;
    IWorkRunner& Runner; // the downloads and the round trips
};

// Creates the real dialogs with what they need from the outside world.
class TSpeedSources : public ISpeedSources {
public:
    explicit TSpeedSources(const TSpeedSourceServices& Services);

    std::unique_ptr<TPresetsDialog> CreatePresetsDialog() override;
    std::unique_ptr<TAdaptersDialog> CreateAdaptersDialog(TMultiples Multiples) override;
    std::unique_ptr<TTimeDialog> CreateTimeDialog(Extended AValue, TSizeUnit AUnit,
                                                  TMultiples Multiples) override;
    std::unique_ptr<TMeasureDialog> CreateMeasureDialog() override;
    std::unique_ptr<TRoundTripDialog> CreateRoundTripDialog() override;
    std::unique_ptr<TProtocolOverheadDialog> CreateProtocolOverheadDialog() override;

private:
    TSpeedSourceServices FServices;
    // The host of the last round trip measured, offered again while the
    // program runs (it may name a user, so it is never stored).
    std::string FRoundTripHost;
};

} // namespace zovorad
