/*
 * Turns the answers of IVolumeServices into space figures, entry counts and names, asking the
 * services afresh on each call.
 */
#include "sizesources/VolumeInfo.h"

#include <algorithm>

namespace zovorad {

TVolumeSpace GetVolumeSpace(IVolumeServices& Services, const std::string& Key) {
    TVolumeSpace Space;
    std::int64_t Free = -1;
    std::int64_t Total = -1;
    std::int64_t FreeOnVolume = -1;
    if (Services.DiskFreeSpace(Key, Free, Total, FreeOnVolume)) {
        // The free bytes that the caller may not fill are the system's
        // reserve: neither used nor free to the caller.
        FreeOnVolume = std::clamp(FreeOnVolume, Free, Total);
        // Used, Free and Reserved add up to Total: with Total 100, Free 40 and FreeOnVolume 45,
        // Used is 55 and Reserved 5.
        Space.Free = Free;
        Space.Total = Total;
        Space.Used = Total - FreeOnVolume;
        Space.Reserved = FreeOnVolume - Free;
    }
    return Space;
}

std::optional<std::uint64_t> GetUsedFileEntries(IVolumeServices& Services,
                                                const std::string& Key) {
    std::uint64_t Used = 0;
    // An empty result keeps an unknown count apart from a count of 0.
    if (!Services.UsedFileEntries(Key, Used)) {
        return std::nullopt;
    }
    return Used;
}

std::string GetVolumeDisplayName(IVolumeServices& Services, const std::string& Key) {
    std::string Label;
    // Clearing drops whatever a failed call left in Label, so the desktop's name is used.
    if (!Services.VolumeLabel(Key, Label)) {
        Label.clear();
    }
    if (!Label.empty()) {
        return Label;
    }
    return Services.VolumeDisplayName(Key);
}

bool IsVolumeReady(IVolumeServices& Services, const std::string& Key) {
    // A volume whose Total is 0 still counts as ready.
    return GetVolumeSpace(Services, Key).Total != -1;
}

std::string VolumeCaption(const std::string& Name, const std::string& Key) {
    return Name + " (" + Key + ")";
}

} // namespace zovorad
