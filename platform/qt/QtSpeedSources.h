// The program's speed sources: the dialogs of the bandwidth and transfer
// speed commands, with the network cards read from the Linux system and
// downloads measured with the libcurl client in the Qt measuring window.
#pragma once

#include "platform/linux/AdaptersLinux.h"
#include "platform/linux/CurlHttpClient.h"
#include "platform/qt/MeasureWindow.h"
#include "speedsources/SpeedSources.h"
#include "speedsources/Throughput.h"

#include <chrono>

namespace zovorad {

// What the program leaves at its defaults and tests change.
struct TQtSpeedSourcesOptions {
    THttpClientOptions Http;
    TLinuxNetPaths Net;
    // How often the measuring window shows the latest figures.
    std::chrono::milliseconds MeasureRefresh{250};
};

namespace detail {

// The services, constructed before the sources that refer to them.
struct TQtSpeedServices {
    explicit TQtSpeedServices(const TQtSpeedSourcesOptions& Options)
        : Adapters(Options.Net), Http(Options.Http), MeasureRunner(Options.MeasureRefresh) {}

    TLinuxAdapterSource Adapters;
    TSteadyClock Clock;
    TCurlHttpClientFactory Http;
    TQtMeasureRunner MeasureRunner;
};

} // namespace detail

class TQtSpeedSources : private detail::TQtSpeedServices, public TSpeedSources {
public:
    // Host, Boxes and Locale must outlive the sources and every dialog they
    // create.
    TQtSpeedSources(IModalHost& Host, IMessageBoxes& Boxes, const TLocaleSeparators& Locale,
                    const TQtSpeedSourcesOptions& Options = {})
        : detail::TQtSpeedServices(Options),
          TSpeedSources({Host, Boxes, Locale, Adapters, Clock, Http, MeasureRunner}) {}
};

} // namespace zovorad
