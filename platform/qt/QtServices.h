// The outside world of the window's source commands, as the program gives
// it: the size and speed source factories over the Linux services, and the
// views of their dialogs. Everything a run needs for them is created here,
// in one place.
#pragma once

#include "forms/Controls.h"

#include <memory>

namespace zovorad {

class ISizeSources;
class ISpeedSources;
class TQtModalHost;

// What the sources are built from; everything referred to outlives them.
struct TQtServiceContext {
    IMessageBoxes& Boxes;
    TQtModalHost& Host;
    const TLocaleSeparators& Locale;
};

class TQtSources {
public:
    // Creates the source factories and registers the views of their dialogs
    // with Context.Host.
    explicit TQtSources(const TQtServiceContext& Context);
    ~TQtSources();
    TQtSources(const TQtSources&) = delete;
    TQtSources& operator=(const TQtSources&) = delete;

    // The factories for TMainFormServices; nullptr for a kind of source the
    // program does not have (its commands then do nothing).
    ISizeSources* SizeSources() const;
    ISpeedSources* SpeedSources() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

} // namespace zovorad
