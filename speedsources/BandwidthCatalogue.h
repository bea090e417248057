// The built-in catalogue of bandwidth presets: common network links and
// computer buses, each with its label, value and unit.
#pragma once

#include "core/Units.h"

#include <array>
#include <cstddef>

namespace zovorad {

inline constexpr std::size_t NetworkPresetCount = 66;
inline constexpr std::size_t ComputerBusPresetCount = 35;

// Modems, mobile data, ISDN and DSL lines, the E- and T-carrier hierarchies,
// Ethernet and optical carriers; shown in the group "Networks".
extern const std::array<TBandwidthPreset, NetworkPresetCount> NetworkPresets;
// Floppy, optical-disc, USB, FireWire, ATA, SCSI and SATA interfaces; shown in
// the group "Computer buses".
extern const std::array<TBandwidthPreset, ComputerBusPresetCount> ComputerBusPresets;

} // namespace zovorad
