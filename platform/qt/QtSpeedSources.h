// The program's speed sources: the dialogs of the bandwidth and transfer
// speed commands, with the network cards read from the Linux system.
#pragma once

#include "platform/linux/AdaptersLinux.h"
#include "speedsources/SpeedSources.h"

namespace zovorad {

namespace detail {

// The adapter source, constructed before the sources that refer to it.
struct TQtSpeedServices {
    TLinuxAdapterSource Adapters;
};

} // namespace detail

class TQtSpeedSources : private detail::TQtSpeedServices, public TSpeedSources {
public:
    // Host, Boxes and Locale must outlive the sources and every dialog they
    // create.
    TQtSpeedSources(IModalHost& Host, IMessageBoxes& Boxes, const TLocaleSeparators& Locale)
        : TSpeedSources(Host, Boxes, Locale, Adapters) {}
};

} // namespace zovorad
