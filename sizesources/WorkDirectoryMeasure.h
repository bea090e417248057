// The directory measure of the directory dialog, for every front end: the
// walk of the system runs through the front end's work runner, whose window
// shows the folder being read, the matching files counted and their bytes so
// far. Cancel ends the walk with EAbort.
#pragma once

#include "forms/WorkRunner.h"
#include "sizesources/FileInfo.h"
#include "sizesources/WalkOptions.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zovorad {

class TWorkDirectoryMeasure : public IDirectoryMeasure {
public:
    // The synchronous walk of the system.
    using TWalk = std::function<TDirectorySize(
        const std::string& Directory, const std::string& Mask, const TWalkOptions& Options)>;
    // A count as the user's locale writes it ("12,345").
    using TCountText = std::function<std::string(std::int64_t Count)>;

    TWorkDirectoryMeasure(IWorkRunner& Runner, TWalk Walk, TCountText CountText);

    TDirectorySize DirectorySize(const std::string& Directory, const std::string& Mask,
                                 TMultiples ProgressMultiples) override;

    // The rows of the progress window: the folder, the files, and the bytes
    // with their short size from one KB on ("2,048 bytes (2 KB)").
    TWorkProgress Progress(const TWalkProgress& Walk, TMultiples Multiples) const;

private:
    IWorkRunner& FRunner;
    TWalk FWalk;
    TCountText FCountText;
};

} // namespace zovorad
